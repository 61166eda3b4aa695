/*
 * Turns the end of an item drag into a request to the server, or into a count prompt when a stack
 * is dropped. The source decides what the stored slot means: the item's own slot, or that of the
 * back pack holding it, with the index then naming the cell. Item data is not kept in the pane but
 * looked up again for each draw and drop, so both follow the current contents. The helpers in
 * itemcells do the lookups and the sending.
 */
#include "dialogs/items/DraggedItemCell.h"

#include <string_view>

#include "app/Event.h"
#include "dialogs/items/ItemCountDialogs.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemImageLib.h"
#include "graphics/ItemsLink.h"
#include "net/packets/CBackPackPacket.h"
#include "net/packets/CDropPacket.h"
#include "net/packets/CUsePacket.h"
#include "net/packets/SAddInventoryPacket.h"
#include "net/packets/SRemoveInventoryPacket.h"
#include "platform/Text.h"
#include "world/Inventory.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(DraggedItemCell, DraggedListCell)

namespace itemcells {

InventoryEntry* ItemInSlot(int32_t slot) {
    const Inventory* items = Inventory::Instance();
    // The range is tested before the cast to a byte; otherwise slot 256 would wrap round and find
    // the item of slot 0.
    if (!items || slot < 0 || slot > 255) return nullptr;
    return items->FindItem(static_cast<uint8_t>(slot));
}

bool IsBackPackShown(uint8_t slot) {
    const Pane* window = ItemsLink::Get().FindBackPackDialog(slot);
    return window && window->IsShown();
}

bool ReplacesItem(const SAddInventoryPacket& added, uint8_t slot) {
    // The map has not seen the message yet: the slot still holds the item it replaces.
    const InventoryEntry* item = ItemInSlot(slot);
    // Names that differ only in case count as the same item, so a changed count or icon under the
    // same name lets the drag go on.
    return added.slot == slot && item && platform::CompareNoCase(added.name, std::u16string_view(item->GetName())) != 0;
}

void SendRequest(CPacket* packet) { MapPane::Send(packet); }

void SendBackPack(uint8_t subType, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    auto* packet = new CBackPackPacket();
    packet->subType = subType;
    packet->arg0 = a;
    packet->arg1 = b;
    packet->arg2 = c;
    packet->arg3 = d;
    SendRequest(packet);
}

}  // namespace itemcells

namespace {

// The kind byte of a use that takes no argument.
constexpr uint8_t kDraggedWearUse = 5;

void SendDraggedDrop(uint8_t slot, uint8_t count) {
    auto* packet = new CDropPacket();
    packet->slot = slot;
    packet->count = count;
    itemcells::SendRequest(packet);
}

}  // namespace

DraggedItemCell::DraggedItemCell(uint8_t slot, int32_t listId, int32_t index, const YPFObject* image, uint16_t frame,
                                 const Rect* screenRect, int32_t mouseY, int32_t mouseX, uint8_t source)
    : DraggedListCell(listId, index, image, frame, screenRect, mouseY, mouseX), slot_(slot), source_(source) {}

void DraggedItemCell::DropToGround() {
    if (source_ == kFromInventory) {
        const InventoryEntry* item = itemcells::ItemInSlot(slot_);
        // Tested at the drop, not only at the start: the item may have left, or the pack's window
        // may have opened, during the drag.
        if (!item || itemcells::IsBackPackShown(slot_)) return;
        if (item->GetStackCount() > 1) {
            // An inventory item has no cell, so 255 stands in the cell's place.
            new itemcount::BundleDropCountDialog(slot_, kFromInventory, 255);
        } else {
            SendDraggedDrop(slot_, 1);
        }
        return;
    }
    if (source_ != kFromBackPack) return;
    const auto cell = static_cast<uint8_t>(GetIndex());
    uint8_t kind = 0;
    uint16_t count = 0, icon = 0;
    Color tint;
    if (!ItemsLink::Get().GetBackPackCell(slot_, cell, &kind, &count, &icon, &tint)) return;
    // A single item or a stack of one goes without a prompt. A stack of 5 asks for the count, and
    // a stack of 0 sends nothing.
    if (kind == InventoryEntry::kSingle || (kind == InventoryEntry::kStack && count == 1)) {
        itemcells::SendBackPack(1, slot_, cell, 1);
    } else if (kind == InventoryEntry::kStack) {
        new itemcount::BundleDropCountDialog(slot_, kFromBackPack, cell);
    }
}

void DraggedItemCell::Wear() {
    if (source_ == kFromBackPack) {
        itemcells::SendBackPack(3, slot_, static_cast<uint8_t>(GetIndex()));
        return;
    }
    if (itemcells::IsBackPackShown(slot_)) return;
    auto* packet = new CUsePacket();
    packet->slot = slot_;
    packet->argument.kind = kDraggedWearUse;
    itemcells::SendRequest(packet);
}

// For an item from a back pack the slot is the pack's own, so losing or replacing the whole pack
// ends the drag as well.
bool DraggedItemCell::OnPacketEvent(Event* event) {
    const SPacket* packet = event->packet.get();
    if (const auto* removed = dynamic_cast<const SRemoveInventoryPacket*>(packet)) {
        if (removed->slot == slot_) EndDrag();
    } else if (const auto* added = dynamic_cast<const SAddInventoryPacket*>(packet)) {
        if (itemcells::ReplacesItem(*added, slot_)) EndDrag();
    }
    // The message is only looked at here; false leaves it for the map to handle.
    return false;
}

void DraggedItemCell::Draw(int32_t top, int32_t left) {
    const Rect& r = GetRect();
    // The drawing position comes from the arguments; only the size is taken from the pane's rect.
    const Rect cell{top, left, top + r.Height(), left + r.Width()};
    ItemImageLib* icons = ItemImageLib::Instance();
    if (source_ == kFromInventory) {
        if (const InventoryEntry* item = itemcells::ItemInSlot(slot_); item && icons) icons->DrawInventoryEntry(item, cell);
        return;
    }
    if (source_ == kFromBackPack) {
        uint8_t kind = 0;
        uint16_t count = 0, icon = 0;
        Color tint;
        if (icons && ItemsLink::Get().GetBackPackCell(slot_, static_cast<uint8_t>(GetIndex()), &kind, &count, &icon, &tint))
            icons->DrawIcon(icon, cell, 0, 1, tint);
        return;
    }
    // These sources leave before the base class, which would otherwise draw its own picture.
    if (source_ == kFromManufacture || source_ == kFromUndrawn) return;
    DraggedListCell::Draw(top, left);
}
