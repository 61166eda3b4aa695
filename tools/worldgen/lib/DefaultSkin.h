// The generated world's default skin ("Skins\Default.skn"): 23 holders sized to the screen and
// 36 dialog records. The front-end kinds (0, 1, 11 to 14, 27, 28) and the chat window (8) are
// laid out for the 800 x 600 screen with the control types their dialogs address; the other
// in-game kinds have a holder and a place and no controls until their dialogs are built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/SkinWriter.h"

namespace worldgen {

constexpr uint32_t kSkinScreenWidth = 800;
constexpr uint32_t kSkinScreenHeight = 600;

SkinDesc DefaultSkinDesc();
// Whether two dialog kinds can be on the screen at the same time: those of one holder, except
// where one opens in the other's place.
bool ShownTogether(int kind, int other);
ArchiveWriter BuildDefaultSkin();
// Where the dialog of the kind has its origin on the 800 x 600 screen: its place moved by its
// holder's in-game offset (GameHolders.h).
struct SkinScreenPlace {
    int32_t x;
    int32_t y;
};
SkinScreenPlace ScreenPlaceOf(const SkinDesc& skin, int kind);
// The centre of the dialog's record (index counts its records, radio items included) on the
// 800 x 600 screen, the dialog at its place; out_of_range for a record the dialog lacks.
SkinScreenPlace ControlCentreOf(const SkinDesc& skin, int kind, size_t index);

}  // namespace worldgen
