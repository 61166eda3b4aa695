// The layout of a skin (entry 37 of a skin archive): the size and frame of each holder pane and,
// for each dialog kind, its holder, its place and one record per control.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Geometry.h"
#include "graphics/YPFObject.h"

struct SkinHolderEntry {
    uint32_t valid = 0;
    int32_t height = 0;
    int32_t width = 0;
    YPFObject image;
};

struct SkinControlEntry {
    uint32_t valid = 0;
    uint8_t type = 0;
    YPFObject image;
    Rect rect;
    uint32_t toolTip = 0;
};

struct SkinDialogEntry {
    uint32_t valid = 0;
    int16_t holder = 0;
    int32_t y = 0;
    int32_t x = 0;
    std::vector<SkinControlEntry> controls;
};

struct SkinLayout {
    static constexpr int32_t kHolderCount = 23;
    static constexpr int32_t kDialogCount = 36;
    // Entry 0 holds the holder frames, entry k + 1 the control images of kind k.
    static constexpr int kLayoutEntry = 37;

    SkinHolderEntry holders[kHolderCount];
    SkinDialogEntry dialogs[kDialogCount];

    void Clear();
};

// Reads a layout whose images live in the given archive slot. A negative count, more records
// than the tables hold, a holder index outside the table or fewer bytes than the counts promise
// make the layout damaged: false, with the reason, and out cleared.
bool ReadSkinLayout(const uint8_t* data, size_t size, uint32_t archiveSlot, SkinLayout* out, std::string* why);

// Keeps a user layout to the structure of the default one, since dialogs address their controls
// by index and cast them by type: a user dialog entry takes the default's holder index and its
// records' count and types (a missing or retyped record comes from the default, extra records
// are dropped). A user entry for a kind the default lacks is dropped.
void ConformToDefault(SkinLayout& user, const SkinLayout& standard);
