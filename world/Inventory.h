// The items the player carries: 90 slots of InventoryEntry.
#pragma once

#include <cstdint>

#include "app/Singleton.h"
#include "world/SlotBased.h"

class InventoryEntry;

class Inventory : public Singleton<Inventory>, public SlotBased {
public:
    static constexpr uint8_t kSlots = 90;

    Inventory();

    // The item of the slot, or null.
    InventoryEntry* FindItem(uint8_t slot) const;
};
