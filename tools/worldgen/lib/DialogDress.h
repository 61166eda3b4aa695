// The look of the generated front-end screens beyond their controls, drawn into pictures only
// (every place comes from the dialog records): behind each screen's dialog a framed box with a
// title, sunken frames round its text fields and their labels, drawn into its holder's picture;
// the password pages' fields framed and labelled on their panels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/worldgen/lib/ImageEncoder.h"
#include "tools/worldgen/lib/SkinWriter.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

// The holder's picture: object 0 of the skin's entry 0 is the plain screen (the account
// screens'), each dressed holder has one of its own after it, and the in-game holders share the
// last object, which has no frame.
uint16_t HolderImage(int holder);
// Entry 0 of the skin's sprites for a skin whose holders take HolderImage.
std::vector<uint8_t> BuildHolderBackdrops(const SkinDesc& skin);
// A panel record's picture (fill inside a one-pixel edge) with the text fields that lie on it
// framed and labelled.
SourceImage DressedPanel(const SkinDialogDesc& dialog, int kind, size_t panel, uint16_t fill, uint16_t edge);
// One object of the panel's frames, dressed (more than one frame: lighter from frame to frame).
void AddDressedPanelObject(YPFFileDesc& file, const SkinDialogDesc& dialog, int kind, size_t panel, int frames,
                           uint16_t fill, uint16_t edge);

}  // namespace worldgen
