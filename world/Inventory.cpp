/*
 * Gives typed access to the item slots, checking the class record before the cast to
 * InventoryEntry.
 */
#include "world/Inventory.h"

#include "graphics/InventoryEntry.h"

Inventory::Inventory() : SlotBased(&InventoryEntry::classRecord, kRange) {}

InventoryEntry* Inventory::FindItem(uint8_t slot) const {
    LObject* held = Find(slot);
    return held && held->IsKindOf(&InventoryEntry::classRecord) ? static_cast<InventoryEntry*>(held) : nullptr;
}
