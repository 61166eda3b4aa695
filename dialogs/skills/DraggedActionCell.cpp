#include "dialogs/skills/DraggedActionCell.h"

#include <string_view>

#include "app/Event.h"
#include "net/packets/SAddActionPacket.h"
#include "net/packets/SRemoveActionPacket.h"
#include "platform/Text.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"

DEFINE_CLASS_RECORD(DraggedActionCell, DraggedListCell)

DraggedActionCell::DraggedActionCell(uint8_t slot, int32_t listId, int32_t index, const YPFObject* image,
                                     uint16_t frame, const Rect* screenRect, int32_t mouseY, int32_t mouseX)
    : DraggedListCell(listId, index, image, frame, screenRect, mouseY, mouseX), slot_(slot) {}

bool DraggedActionCell::OnPacketEvent(Event* event) {
    const SPacket* packet = event->packet.get();
    if (const auto* removed = dynamic_cast<const SRemoveActionPacket*>(packet)) {
        if (ActionInventory::MakeSlot(removed->page, removed->index) == slot_) EndDrag();
    } else if (const auto* added = dynamic_cast<const SAddActionPacket*>(packet)) {
        if (ActionInventory::MakeSlot(added->page, added->index) != slot_) return false;
        // The inventory has not seen the message yet: the slot still holds the dragged action.
        int32_t page = 0, index = 0;
        ActionInventory::SplitSlot(slot_, &page, &index);
        const ActionInventory* actions = ActionInventory::Instance();
        const ActionEntry* action = actions ? actions->FindAction(page, index) : nullptr;
        char16_t name[ActionEntry::kMaxText + 1] = {};
        if (action) action->GetName(name);
        if (platform::CompareNoCase(added->name, std::u16string_view(name)) != 0) EndDrag();
    }
    return false;
}
