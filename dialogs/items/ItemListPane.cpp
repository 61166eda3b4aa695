/*
 * Turns activations, clicks and drops on inventory cells into requests, and paints the cells from
 * the entries their slots hold at that moment. A cell index is first mapped to a slot byte by
 * GetRow and the entry is looked up by slot, so the two numbers must not be interchanged.
 * OnItemActivated sends a use at once, opens a prompt or starts targeting on the map. While an
 * item is being picked, a press reaches PickTarget, and a question may hold the request back until
 * OnTargetAnswer. Drops end in OnDropCell, which sends a request or opens a count dialog.
 */
#include "dialogs/items/ItemListPane.h"

#include "app/Color.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/ItemCountDialogs.h"
#include "dialogs/items/ItemEstimateDialog.h"
#include "graphics/Canvas.h"
#include "graphics/HumanLook.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemImageLib.h"
#include "graphics/ItemsLink.h"
#include "net/packets/CChangeSlotPacket.h"
#include "net/packets/CUseActionPacket.h"
#include "net/packets/CUsePacket.h"
#include "ui/core/Cursor.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/PaneAnswer.h"
#include "world/ActionInventory.h"
#include "world/MapPane.h"
#include "world/UserObject.h"

namespace {

constexpr Color kGridSelectedBand{127, 127, 127, 127};
constexpr Color kGridDropCellFill{255, 0, 0, 76};
constexpr Color kGridNoTint{255, 0, 255, 255};
constexpr int32_t kGridSelectedBandHeight = 32;
constexpr int32_t kGridDraggedSize = 32;
// The item icons' sprites: Icon archive, entry 1, object icon - 0x8000.
constexpr uint32_t kGridIconSlot = 2;
constexpr uint32_t kGridIconEntry = 1;
constexpr uint16_t kGridIconBase = 0x8000;
// The colour index of an item not yet known (state value 0).
constexpr uint8_t kGridUnknownColour = 7;
// Use kinds: the argument asked first, an object picked, none (used at once), an item picked,
// a place picked.
constexpr uint8_t kGridObjectUse = 2;
constexpr uint8_t kGridPlainUse = 5;
constexpr uint8_t kGridItemUse = 8;
constexpr uint8_t kGridPlaceUse = 9;
// Where a picked target lives: the inventory.
constexpr uint8_t kGridInventoryTarget = 2;

// These kinds open the argument dialog; 2, 8 and 9 start targeting and 5 is sent directly.
// OnItemActivated does nothing for any other value.
bool GridAsksArgument(uint8_t kind) { return kind == 1 || kind == 3 || kind == 4 || kind == 6 || kind == 7; }

// Undoes the LockState that OnContentMouse applies while a target is picked, so it follows each
// CancelTargeting in this grid.
void UnlockGridCursor() {
    if (Cursor* cursor = Cursor::Instance()) cursor->UnlockState();
}

// Subtype 0 goes out with count 0 for a move or a swap, subtype 8 with the source's stack count
// for joining equal items.
void SendGridChangeSlot(uint8_t subType, uint8_t from, uint8_t to, uint8_t count) {
    auto* packet = new CChangeSlotPacket();
    packet->subType = subType;
    packet->from = from;
    packet->to = to;
    packet->count = count;
    itemcells::SendRequest(packet);
}

// The slot is narrowed to a byte, so a negative one must be stopped by the caller: -1 would go out
// as 255.
void SendGridItemTarget(int32_t itemSlot, uint8_t targetSlot) {
    auto* packet = new CUsePacket();
    packet->slot = static_cast<uint8_t>(itemSlot);
    packet->argument.kind = kGridItemUse;
    packet->argument.bytes[0] = kGridInventoryTarget;
    packet->argument.bytes[1] = targetSlot;
    itemcells::SendRequest(packet);
}

// Icon and name text decide; tint and stack count are not compared.
bool SameGridItem(const InventoryEntry& a, const InventoryEntry& b) {
    return a.GetIcon() == b.GetIcon() && std::u16string_view(a.GetName()) == std::u16string_view(b.GetName());
}

uint8_t GridNameColour(const InventoryEntry& item) {
    return item.GetValueA() == 0 ? kGridUnknownColour : item.GetColourType();
}

}  // namespace

ItemListPane::ItemListPane(int16_t cellWidth) : SlotListPane(cellWidth, kCellHeight, 0, 1, kColumns) {}

InventoryEntry* ItemListPane::ItemOfCell(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return itemcells::ItemInSlot(GetRow(index));
}

void ItemListPane::OnItemActivated() {
    const InventoryEntry* item = ItemOfCell(GetSelected());
    UserObject* user = UserObject::Instance();
    if (!item || !user) return;
    // An item was found, so the selected index is known to be within the grid.
    const uint8_t slot = GetRow(GetSelected());
    const uint8_t kind = item->GetArgumentKind();
    HumanLook look;
    user->GetLook(look);
    // Under the restriction a plain use still passes; every other kind gets the message instead.
    if ((look.flags & HumanLook::kRestricted) && kind != kGridPlainUse) {
        user->ShowRestrictionMessage(0);
        return;
    }
    if (look.flags & HumanLook::kShopOpen) return;
    MapPane* map = MapPane::Instance();
    if (GridAsksArgument(kind)) {
        ItemsLink::Get().OpenItemArgDialog(slot, kind);
    } else if (kind == kGridObjectUse || kind == kGridItemUse || kind == kGridPlaceUse) {
        // Nothing is sent yet. When an item is picked, PickTarget asks the map which slot is being
        // used.
        if (map) map->BeginItemTargeting(slot, kind);
    } else if (kind == kGridPlainUse && user->CanUseItems()) {
        auto* packet = new CUsePacket();
        packet->slot = slot;
        packet->argument.kind = kGridPlainUse;
        itemcells::SendRequest(packet);
    }
}

void ItemListPane::GetCellToolTip(int32_t, const uint8_t& slot, std::u16string* text, int32_t* mode, uint8_t* value) {
    const InventoryEntry* item = itemcells::ItemInSlot(slot);
    if (!item) {
        text->clear();
        *mode = 1;
        *value = 0;
        return;
    }
    // One element more than kMaxText leaves room for the terminator, and the zero fill makes the
    // text empty if nothing is written.
    char16_t buffer[InventoryEntry::kMaxText + 1] = {};
    item->GetToolTip(buffer, nullptr, nullptr);
    *text = buffer;
    *mode = 3;
    *value = GridNameColour(*item);
}

// The whole estimate is reset first, so an empty cell shows nothing left over from an earlier one
// and needs only its two colours set.
void ItemListPane::GetCellEstimate(int32_t index, listpane::Estimate* estimate) {
    *estimate = listpane::Estimate{};
    const InventoryEntry* item = ItemOfCell(index);
    if (!item) {
        estimate->nameColour = GetColorOfType(2, 0);
        estimate->iconColour = kGridNoTint;
        return;
    }
    estimate->text = item->GetDescription();
    estimate->name = item->GetName();
    estimate->nameColour = GetColorOfType(4, GridNameColour(*item));
    estimate->icon = item->GetIcon();
    estimate->iconColour = item->GetTint();
}

// Painting order matters: the selection band lies under the icon, the drop fill over both. An
// empty cell gets no band but can still show the drop fill.
void ItemListPane::DrawCell(int32_t index, const uint8_t& slot, const Rect& cell) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    canvas->SetDepthMode(0);
    canvas->SetDrawMode(DrawMode::Normal);
    if (const InventoryEntry* item = itemcells::ItemInSlot(slot)) {
        if (index == GetSelected()) {
            // The band covers the upper 32 units of a cell 34 high: for a cell from 68 to 102 it
            // ends at 100.
            const Rect band{cell.top, cell.left, cell.top + kGridSelectedBandHeight, cell.right};
            canvas->SetColor(kGridSelectedBand);
            canvas->FillRect(&band);
        }
        if (ItemImageLib* icons = ItemImageLib::Instance()) icons->DrawInventoryEntry(item, cell);
    }
    const PaneMan* panes = PaneMan::Instance();
    // The drop cell counts only while this grid is the pane under the drag; otherwise an index
    // kept here could light up during a drag over another pane.
    if (panes && panes->GetDropTargetPane() == this && GetDropCell() == index) {
        canvas->SetColor(kGridDropCellFill);
        canvas->FillRect(&cell);
    }
}

bool ItemListPane::CanDrag(int32_t index, const Point&) {
    const InventoryEntry* item = ItemOfCell(index);
    return item && item->GetLocked() == 0;
}

DraggedPane* ItemListPane::MakeDraggedCell(int32_t index, const Point&, const Point& mouse) {
    const InventoryEntry* item = ItemOfCell(index);
    if (!item) return nullptr;
    // Adding the base equals subtracting it once the sum is cut to 16 bits: icon 0x8005 gives
    // 0x10005, which becomes object 5.
    const YPFObject image(kGridIconSlot, kGridIconEntry, static_cast<uint16_t>(item->GetIcon() + kGridIconBase));
    // Centres the picture on the mouse: at y 100 and x 200 it spans 84 to 116 down and 184 to 216
    // across.
    const Rect rect{mouse.y - kGridDraggedSize / 2, mouse.x - kGridDraggedSize / 2, mouse.y + kGridDraggedSize / 2,
                    mouse.x + kGridDraggedSize / 2};
    // List id and index travel along with the slot so that OnDropCell can recognise a drop on the
    // cell the drag began from.
    return new DraggedItemCell(GetRow(index), GetListId(), index, &image, 0, &rect, mouse.y, mouse.x,
                               DraggedItemCell::kFromInventory);
}

void ItemListPane::OnDropCell(DraggedListCell* dragged, int32_t target) {
    auto* cell = dynamic_cast<DraggedItemCell*>(dragged);
    if (!cell || target < 0 || target >= GetCount()) return;
    // Any nonzero block flag cancels the drop without a message.
    if (const UserObject* user = UserObject::Instance(); user && user->GetBlockFlags() != 0) return;
    const uint8_t from = cell->GetSlot();
    const uint8_t to = GetRow(target);
    // For a drag out of a back pack, the cell's slot is that of the pack itself and its index is
    // the place inside the pack.
    if (cell->GetSource() == DraggedItemCell::kFromBackPack) {
        ItemsLink& backPacks = ItemsLink::Get();
        const auto backPackCell = static_cast<uint8_t>(cell->GetIndex());
        uint8_t kind = 0;
        uint16_t count = 0, icon = 0;
        Color tint;
        // The contents are read again at the drop; if the pack has no dialog or the cell gives
        // nothing, the drop is ignored.
        if (!backPacks.FindBackPackDialog(from) ||
            !backPacks.GetBackPackCell(from, backPackCell, &kind, &count, &icon, &tint))
            return;
        // A stack of 5 asks how many to take, while a stack of 1 or an item that does not stack is
        // sent at once with count 1.
        if (kind == InventoryEntry::kStack && count != 1) {
            new itemcount::AdjustItemCountDialog(from, to, backPackCell, itemcount::AdjustItemCountDialog::kFromBackPack);
        } else {
            itemcells::SendBackPack(2, from, backPackCell, to, 1);
        }
        return;
    }
    if (cell->GetSource() != DraggedItemCell::kFromInventory) return;
    const InventoryEntry* source = itemcells::ItemInSlot(from);
    const InventoryEntry* destination = itemcells::ItemInSlot(to);
    // Back pack windows are found by slot number, so neither end of a move may be a slot whose
    // pack is shown.
    if (!source || itemcells::IsBackPackShown(from) || itemcells::IsBackPackShown(to)) return;
    if (!destination) {
        SendGridChangeSlot(0, from, to, 0);
        return;
    }
    // A single item dropped on its own cell changes nothing. A stack of 5 dropped there goes on,
    // matches itself below and opens the count dialog with the same slot at both ends.
    const bool ownCell = cell->GetSourceId() == GetListId() && cell->GetIndex() == target;
    if (ownCell && source->GetStackCount() <= 1) return;
    if (!SameGridItem(*source, *destination)) {
        SendGridChangeSlot(0, from, to, 0);
    } else if (source->GetStackCount() <= 1) {
        SendGridChangeSlot(8, from, to, static_cast<uint8_t>(source->GetStackCount()));
    } else {
        // A merge has no back pack cell, so 255 fills the place where the back pack branch passes
        // one.
        new itemcount::AdjustItemCountDialog(from, to, 255, itemcount::AdjustItemCountDialog::kMerge);
    }
}

bool ItemListPane::OnContentMouse(Event* event) {
    const MapPane* map = MapPane::Instance();
    const bool picking = map && map->GetTargetingMode() == kItemTargeting;
    if (event->kind == EventKind::MouseMove && picking) {
        if (Cursor* cursor = Cursor::Instance()) {
            cursor->SetState(kTargetCursor);
            cursor->LockState();
        }
    } else if (event->kind == EventKind::LeftButtonDown) {
        const int32_t index = CellAtContentPoint(event->y, event->x);
        // A negative index means the press hit no cell, and GetRow must not be asked for it.
        if (index >= 0) {
            if (itemcells::IsBackPackShown(GetRow(index))) ItemsLink::Get().RaiseBackPack(GetRow(index));
            if (picking) PickTarget(index);
        }
    }
    // The list handles the event too, even a press that has just picked a target, and its result
    // is the one returned.
    return DragListPane<uint8_t>::OnContentMouse(event);
}

void ItemListPane::PickTarget(int32_t index) {
    MapPane* map = MapPane::Instance();
    if (!map) return;
    const uint8_t target = GetRow(index);
    // An action being aimed goes before an item: any slot but -1 sends the action's packet at
    // once, with no question asked.
    if (const int32_t action = map->GetTargetingActionSlot(); action != -1) {
        auto* packet = new CUseActionPacket();
        // The packet names the action by page and index, so the single slot number is split first.
        int32_t page = 0, actionIndex = 0;
        ActionInventory::SplitSlot(action, &page, &actionIndex);
        packet->page = static_cast<uint8_t>(page);
        packet->index = static_cast<uint8_t>(actionIndex);
        packet->argument.kind = kGridItemUse;
        packet->argument.bytes[0] = kGridInventoryTarget;
        packet->argument.bytes[1] = target;
        itemcells::SendRequest(packet);
        map->CancelTargeting();
        UnlockGridCursor();
        return;
    }
    const int32_t itemSlot = map->GetTargetingItemSlot();
    // This is the item being used, not the one clicked, so the question below is the used item's.
    const InventoryEntry* aimed = itemcells::ItemInSlot(itemSlot);
    char16_t question[InventoryEntry::kMaxText + 1] = {};
    // Targeting and the cursor lock stay on while the question is open, because OnTargetAnswer
    // reads the item slot from the map. It ends both whatever the answer is.
    if (aimed && aimed->GetUseConfirmation(question) == 1) {
        new AlertPane(question, nullptr, 0, 1, AnswerTo(this, &ItemListPane::OnTargetAnswer));
        return;
    }
    // A negative slot sends nothing, but targeting still ends.
    if (itemSlot >= 0) SendGridItemTarget(itemSlot, target);
    map->CancelTargeting();
    UnlockGridCursor();
}

// The target is the cell selected when the answer arrives, not one remembered from the press, so
// the selection is checked against the grid again.
void ItemListPane::OnTargetAnswer(uint32_t answer) {
    MapPane* map = MapPane::Instance();
    if (!map) return;
    const int32_t itemSlot = map->GetTargetingItemSlot();
    if (answer == 1 && itemSlot >= 0 && GetSelected() >= 0 && GetSelected() < GetCount())
        SendGridItemTarget(itemSlot, GetRow(GetSelected()));
    map->CancelTargeting();
    UnlockGridCursor();
}
