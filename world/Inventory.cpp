#include "world/Inventory.h"

#include "graphics/InventoryEntry.h"

Inventory::Inventory() : SlotBased(&InventoryEntry::classRecord, kSlots) {}

InventoryEntry* Inventory::FindItem(uint8_t slot) const {
    LObject* held = Find(slot);
    return held && held->IsKindOf(&InventoryEntry::classRecord) ? static_cast<InventoryEntry*>(held) : nullptr;
}
