// The item record of an inventory or back-pack cell, as far as drawing it needs.
#pragma once

#include <cstdint>

#include "app/Color.h"

struct InventoryEntry {
    // Icon numbers start at 0x8000: the sprite object is the number minus 0x8000.
    uint16_t iconId = 0;
    uint16_t stackCount = 0;
    Color color;
};
