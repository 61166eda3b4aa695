// Writes skin archives: entry 0 the holder frames, entry k + 1 the control images of dialog
// kind k, entry 37 the layout (little-endian: header, holder records, dialog records with their
// control records; names are 8-bit labels the reader skips).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/worldgen/lib/ArchiveWriter.h"

namespace worldgen {

constexpr int kSkinLayoutEntry = 37;
constexpr int kSkinDialogKinds = 36;
constexpr int kSkinHolders = 23;
constexpr uint32_t kNoToolTip = 0xFFFFFFFF;

struct SkinHolderDesc {
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t image = 0;
};

struct SkinControlDesc {
    std::string name;
    uint8_t type = 0;
    int16_t top = 0, left = 0, bottom = 0, right = 0;
    uint32_t toolTip = kNoToolTip;
};

struct SkinDialogDesc {
    std::string name;
    int16_t holder = 0;
    int16_t x = 0;
    int16_t y = 0;
    std::vector<SkinControlDesc> controls;
};

struct SkinDesc {
    std::vector<SkinHolderDesc> holders;
    std::vector<SkinDialogDesc> dialogs;
};

// The layout entry's bytes. Counts are written as given (tests write damaged layouts too).
std::vector<uint8_t> BuildSkinLayout(const SkinDesc& skin, int16_t holderCount, int16_t dialogCount);
inline std::vector<uint8_t> BuildSkinLayout(const SkinDesc& skin) {
    return BuildSkinLayout(skin, static_cast<int16_t>(skin.holders.size()), static_cast<int16_t>(skin.dialogs.size()));
}

// A skin archive: the layout and the sprite files (sprites[0] the frames, sprites[k + 1] the
// controls of kind k; missing ones are empty entries). Entry names sort into their numbers.
ArchiveWriter BuildSkinArchive(const std::vector<uint8_t>& layout, const std::vector<std::vector<uint8_t>>& sprites);

}  // namespace worldgen
