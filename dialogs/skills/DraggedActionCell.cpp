/*
 * Watches server messages while an action is being dragged and ends the drag once the dragged
 * action has gone stale. The slot given at construction is compared with the slot each message
 * names: a removal of that slot ends the drag outright, an addition only when ReplacesAction finds
 * a different name there.
 */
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

bool ReplacesAction(const SAddActionPacket& added, int32_t slot) {
    if (ActionInventory::MakeSlot(added.page, added.index) != slot) return false;
    // The inventory has not seen the message yet: the slot still holds the action it replaces.
    const ActionInventory* actions = ActionInventory::Instance();
    const ActionEntry* action = actions ? actions->FindSlot(slot) : nullptr;
    // Zero-filled, so without an inventory or an action in the slot the comparison runs against
    // the empty name, and an added action with any name counts as a replacement.
    char16_t name[ActionEntry::kMaxText + 1] = {};
    if (action) action->GetName(name);
    return platform::CompareNoCase(added.name, std::u16string_view(name)) != 0;
}

bool DraggedActionCell::OnPacketEvent(Event* event) {
    const SPacket* packet = event->packet.get();
    if (const auto* removed = dynamic_cast<const SRemoveActionPacket*>(packet)) {
        if (ActionInventory::MakeSlot(removed->page, removed->index) == slot_) EndDrag();
    } else if (const auto* added = dynamic_cast<const SAddActionPacket*>(packet)) {
        if (ReplacesAction(*added, slot_)) EndDrag();
    }
    // The message is reported as not taken even when it ended the drag.
    return false;
}
