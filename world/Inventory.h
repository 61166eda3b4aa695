// The items the player carries: slots 1..90 of InventoryEntry.
#pragma once

#include <cstdint>

#include "app/Singleton.h"
#include "world/SlotBased.h"

class InventoryEntry;

class Inventory : public Singleton<Inventory>, public SlotBased {
public:
    static constexpr SlotRange kRange{"inventory", 1, 90};

    Inventory();

    // The item of the slot, or null.
    InventoryEntry* FindItem(uint8_t slot) const;
};
