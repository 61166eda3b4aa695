// An action being dragged out of a skill or spell list: dropped on another row of its list it
// reorders the page, dropped on the shortcut bar it becomes a shortcut. The server taking the
// action away (or putting another in its slot) ends the drag.
#pragma once

#include <cstdint>

#include "ui/core/DraggedPane.h"

class SAddActionPacket;

// Whether the server's action for the slot (page x 40 + index) is another than the one the slot
// holds, told by name (an empty slot holds the empty name): a drag of the slot's action ends.
bool ReplacesAction(const SAddActionPacket& added, int32_t slot);

class DraggedActionCell : public DraggedListCell {
public:
    DECLARE_CLASS_RECORD()

    // slot: the action slot (page x 40 + index); index: the source row.
    DraggedActionCell(uint8_t slot, int32_t listId, int32_t index, const YPFObject* image, uint16_t frame,
                      const Rect* screenRect, int32_t mouseY, int32_t mouseX);

    uint8_t GetSlot() const { return slot_; }

    bool OnPacketEvent(Event* event) override;

private:
    uint8_t slot_;
};
