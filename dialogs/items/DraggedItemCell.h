// An item being dragged: out of the inventory grid, a back pack's window or the manufacture
// list. The map, the back pack windows, the equipment slots and the script lists recognise it by
// its class. Dropped on the ground it drops the item (asking how many of a stack), dropped on an
// equipment slot it wears it; the server taking the item away ends the drag.
#pragma once

#include <cstdint>

#include "ui/core/DraggedPane.h"

class CPacket;
class InventoryEntry;
class SAddInventoryPacket;

// What the item cells, the grid and the count prompts look up and send.
namespace itemcells {

// The inventory's item of a slot (null for none, or a slot outside 0 to 255).
InventoryEntry* ItemInSlot(int32_t slot);
// A back pack whose window is shown stays where it is: it is neither moved, dropped nor worn.
bool IsBackPackShown(uint8_t slot);
// Whether the server's item for the slot is another than the one the slot holds, told by name:
// a drag of the slot's item ends. An empty slot ends nothing.
bool ReplacesItem(const SAddInventoryPacket& added, uint8_t slot);
// A request to the server (taken).
void SendRequest(CPacket* packet);
void SendBackPack(uint8_t subType, uint8_t a, uint8_t b, uint8_t c = 0, uint8_t d = 0);

}  // namespace itemcells

class DraggedItemCell : public DraggedListCell {
public:
    DECLARE_CLASS_RECORD()

    // Where the item comes from.
    static constexpr uint8_t kFromInventory = 0;
    static constexpr uint8_t kFromManufacture = 1;
    static constexpr uint8_t kFromBackPack = 2;
    // A source that draws nothing of its own while dragged, like the manufacture list.
    static constexpr uint8_t kFromUndrawn = 3;

    // slot: the inventory slot of the item, or of the back pack that holds it; index: the source
    // cell (the grid's cell index, or the back pack's 1-based cell).
    DraggedItemCell(uint8_t slot, int32_t listId, int32_t index, const YPFObject* image, uint16_t frame,
                    const Rect* screenRect, int32_t mouseY, int32_t mouseX, uint8_t source);

    uint8_t GetSlot() const { return slot_; }
    uint8_t GetSource() const { return source_; }

    // Put where no object is on the map.
    void DropToGround();
    // Dropped on an equipment slot.
    void Wear();

    bool OnPacketEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;

private:
    uint8_t slot_;
    uint8_t source_;
};
