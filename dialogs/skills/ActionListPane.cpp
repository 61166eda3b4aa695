/*
 * Shows one page of the player's actions, skills or spells by kind_, and turns activation,
 * dragging and clicks into packets. A row holds just a slot number; the ActionEntry is looked up
 * in ActionInventory each time it is needed, and a null result is treated as an empty row.
 * Activating a row asks for an argument, starts targeting on the map or uses the action at once.
 * While the map is picking an item or action, a click on a row goes to PickTarget, which completes
 * the pending use, after a question if the item calls for one, and ends the targeting.
 */
#include "dialogs/skills/ActionListPane.h"

#include "app/Color.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/ItemEstimateDialog.h"
#include "dialogs/skills/DraggedActionCell.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/HumanLook.h"
#include "graphics/ImageLib.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemsLink.h"
#include "net/packets/CChangeSlotPacket.h"
#include "net/packets/CUseActionPacket.h"
#include "net/packets/CUsePacket.h"
#include "ui/core/ColorOfType.h"
#include "ui/core/Cursor.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/PaneAnswer.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"
#include "world/MapPane.h"
#include "world/UserObject.h"

namespace {

constexpr Color kActionDropBand{255, 0, 0, 76};
constexpr Color kActionSelectedBand{239, 239, 239, 76};
constexpr Color kActionSelectedLabel{0, 0, 0, 255};
constexpr Color kActionLabel{255, 255, 255, 255};
constexpr Color kActionNoTint{255, 0, 255, 255};
constexpr int32_t kActionBandHeight = 32;
constexpr int32_t kActionDraggedSize = 32;
// The label's place in a row, beside the icon.
constexpr int32_t kActionLabelTop = 4;
constexpr int32_t kActionLabelBottom = 36;
constexpr int32_t kActionLabelLeft = 50;
constexpr int32_t kActionBandLeft = 45;
constexpr int32_t kActionBandRight = 5;
// The pages' pictures: Icon archive, entry 6 for skills and 5 for spells; the frame is the icon.
constexpr uint32_t kActionIconSlot = 2;
constexpr uint32_t kSkillIconEntry = 6;
constexpr uint32_t kSpellIconEntry = 5;
// A spell's estimate icon is told from a skill's by this much per page kind.
constexpr uint16_t kActionEstimatePage = 10000;
// Use kinds: an object picked, none (used at once), an item or action picked, a place picked.
constexpr uint8_t kActionObjectUse = 2;
constexpr uint8_t kActionPlainUse = 5;
constexpr uint8_t kActionItemUse = 8;
constexpr uint8_t kActionPlaceUse = 9;
// The map's mode of picking an item, and the cursor over the list meanwhile.
constexpr int32_t kActionItemTargeting = 3;
constexpr int32_t kActionTargetCursor = 6;

// These kinds open the argument dialog. They do not overlap with 2, 5, 8 and 9, which
// OnItemActivated handles itself; a kind in neither group, such as 0, does nothing there.
bool ActionAsksArgument(uint8_t kind) { return kind == 1 || kind == 3 || kind == 4 || kind == 6 || kind == 7; }

// Null stands both for no inventory and for no action found, so callers need one test only.
ActionEntry* ActionInSlot(int32_t slot) {
    const ActionInventory* actions = ActionInventory::Instance();
    return actions ? actions->FindSlot(slot) : nullptr;
}

YPFObject PageImage(uint8_t kind) {
    return YPFObject(kActionIconSlot, kind == ActionListPane::kSpells ? kSpellIconEntry : kSkillIconEntry, 0);
}

void UnlockActionCursor() {
    if (Cursor* cursor = Cursor::Instance()) cursor->UnlockState();
}

// Page and index of a slot, as they go on the wire.
void SplitForWire(int32_t slot, uint8_t* page, uint8_t* index) {
    int32_t p = 0, i = 0;
    ActionInventory::SplitSlot(slot, &p, &i);
    *page = static_cast<uint8_t>(p);
    *index = static_cast<uint8_t>(i);
}

void SendItemOnAction(int32_t itemSlot, uint8_t actionSlot) {
    auto* packet = new CUsePacket();
    // The slot is narrowed to a byte, so callers must rule out a negative one first: -1 would go
    // out as 255.
    packet->slot = static_cast<uint8_t>(itemSlot);
    packet->argument.kind = kActionItemUse;
    // The item goes as a whole slot, but the action it is used on goes as page in byte 0 and index
    // in byte 1.
    SplitForWire(actionSlot, &packet->argument.bytes[0], &packet->argument.bytes[1]);
    MapPane::Send(packet);
}

}  // namespace

ActionListPane::ActionListPane(uint8_t kind, int16_t cellWidth)
    : SlotListPane(cellWidth, kCellHeight, 0, 1, 1), kind_(kind) {}

ActionEntry* ActionListPane::ActionOfCell(int32_t index) const {
    // The range test comes before GetRow, so GetSelected() can be passed in unchecked even when
    // nothing is selected.
    if (index < 0 || index >= GetCount()) return nullptr;
    return ActionInSlot(GetRow(index));
}

void ActionListPane::OnItemActivated() {
    const ActionEntry* action = ActionOfCell(GetSelected());
    UserObject* user = UserObject::Instance();
    if (!action || !user) return;
    // The index is known to be good here, because ActionOfCell has already found an action for it.
    const uint8_t slot = GetRow(GetSelected());
    HumanLook look;
    user->GetLook(look);
    // Tested before the target kind is looked at, so a restricted player gets the message and no
    // dialog, targeting or packet.
    if (look.flags & (HumanLook::kRestricted | HumanLook::kShopOpen)) {
        user->ShowRestrictionMessage(0);
        return;
    }
    const uint8_t kind = action->GetTargetKind();
    if (ActionAsksArgument(kind)) {
        ItemsLink::Get().OpenActionArgDialog(slot, kind);
    } else if (kind == kActionObjectUse || kind == kActionItemUse || kind == kActionPlaceUse) {
        if (MapPane* map = MapPane::Instance()) map->BeginActionTargeting(slot, kind);
    } else if (kind == kActionPlainUse) {
        auto* packet = new CUseActionPacket();
        SplitForWire(slot, &packet->page, &packet->index);
        packet->argument.kind = kActionPlainUse;
        // UseAction is handed the packet; with no inventory to take it, it has to be deleted here.
        if (ActionInventory* actions = ActionInventory::Instance())
            actions->UseAction(packet);
        else
            delete packet;
    }
}

void ActionListPane::GetCellToolTip(int32_t, const uint8_t& slot, std::u16string* text, int32_t* mode, uint8_t* value) {
    *mode = 1;
    *value = 0;
    // Cleared first, so an empty slot yields an empty tip and not the text left by an earlier
    // cell.
    text->clear();
    if (const ActionEntry* action = ActionInSlot(slot)) {
        char16_t label[ActionEntry::kMaxText + 1] = {};
        action->GetToolTip(label);
        *text = label;
    }
}

void ActionListPane::GetCellEstimate(int32_t index, listpane::Estimate* estimate) {
    *estimate = listpane::Estimate{};
    // The colours are set before the lookup, so an empty row still returns a usable estimate with
    // no text, name or icon.
    estimate->nameColour = GetColorOfType(2, 0);
    estimate->iconColour = kActionNoTint;
    const ActionEntry* action = ActionOfCell(index);
    if (!action) return;
    char16_t text[ActionEntry::kMaxText + 1] = {};
    action->GetEstimateText(text);
    // Must be taken before GetName overwrites the same buffer.
    estimate->text = text;
    action->GetName(text);
    estimate->name = text;
    // With kind_ 1 and icon 23 the result is 10023, while kind_ 0 leaves 23, so one number carries
    // both page and icon.
    estimate->icon = static_cast<uint16_t>(action->GetIcon() + kind_ * kActionEstimatePage);
}

void ActionListPane::ShowCellEstimate(int32_t y, int32_t x, const listpane::Estimate& estimate) {
    // The estimate passed in is const, so a copy takes the tint; whatever icon colour the caller
    // had set is replaced.
    listpane::Estimate shown = estimate;
    shown.iconColour = kActionNoTint;
    SlotListPane::ShowCellEstimate(y, x, shown);
}

// Paints from back to front: drop band, selection band, icon, label. Both bands come before the
// action is looked up, so an empty row can still show that it is selected or is the drop target.
void ActionListPane::DrawCell(int32_t index, const uint8_t& slot, const Rect& cell) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    canvas->SetDepthMode(0);
    canvas->SetDrawMode(DrawMode::Normal);
    const PaneMan* panes = PaneMan::Instance();
    // Both tests are needed: the drop cell counts only while this very list is the pane under the
    // dragged cell.
    if (panes && panes->GetDropTargetPane() == this && GetDropCell() == index) {
        const Rect band{cell.top, cell.left, cell.top + kActionBandHeight, cell.right};
        canvas->SetColor(kActionDropBand);
        canvas->FillRect(&band);
    }
    const bool selected = index == GetSelected();
    if (selected) {
        // Inset so that it lies behind the label and not the icon: a cell with top 64, left 0 and
        // right 200 gets a band from 65 to 95 down and 45 to 195 across.
        const Rect band{cell.top + 1, cell.left + kActionBandLeft, cell.top + kActionBandHeight - 1,
                        cell.right - kActionBandRight};
        canvas->SetColor(kActionSelectedBand);
        canvas->FillRect(&band);
    }
    const ActionEntry* action = ActionInSlot(slot);
    if (!action) return;
    if (ImageLib* images = ImageLib::Instance()) images->DrawFrame(PageImage(kind_), action->GetIcon(), cell.top, cell.left);
    canvas->SetDrawMode(DrawMode::Normal);
    if (FontImageLib* fonts = FontImageLib::Instance()) {
        char16_t label[ActionEntry::kMaxText + 1] = {};
        action->GetToolTip(label);
        const Rect place{cell.top + kActionLabelTop, cell.left + kActionLabelLeft, cell.top + kActionLabelBottom, cell.right};
        // The selected row has a light band behind it, so its label turns black; the others stay
        // white.
        canvas->SetColor(selected ? kActionSelectedLabel : kActionLabel);
        fonts->DrawTextInRect(label, &place, 0);
    }
}

// An empty row has nothing to carry, so no drag starts from it.
bool ActionListPane::CanDrag(int32_t index, const Point&) { return ActionOfCell(index) != nullptr; }

DraggedPane* ActionListPane::MakeDraggedCell(int32_t index, const Point&, const Point& mouse) {
    const ActionEntry* action = ActionOfCell(index);
    if (!action) return nullptr;
    const YPFObject image = PageImage(kind_);
    // A square of 32 centred on the mouse: with the mouse at y = 100 it runs from 84 to 116.
    const Rect rect{mouse.y - kActionDraggedSize / 2, mouse.x - kActionDraggedSize / 2, mouse.y + kActionDraggedSize / 2,
                    mouse.x + kActionDraggedSize / 2};
    // The list id and row index travel with the cell, and OnDropCell uses them to check where it
    // came from.
    return new DraggedActionCell(GetRow(index), GetListId(), index, &image, action->GetIcon(), &rect, mouse.y, mouse.x);
}

void ActionListPane::OnDropCell(DraggedListCell* dragged, int32_t target) {
    // Cells of other kinds fail the cast and are ignored, as is a drop outside the rows.
    auto* cell = dynamic_cast<DraggedActionCell*>(dragged);
    if (!cell || target < 0 || target >= GetCount()) return;
    // Only a row of this list: the other page's row index would name a slot nobody moved.
    const int32_t source = cell->GetIndex();
    if (cell->GetSourceId() != GetListId() || source < 0 || source >= GetCount()) return;
    auto* packet = new CChangeSlotPacket();
    packet->subType = 1;
    uint8_t targetPage = 0;
    // The fields are filled otherwise than their names suggest: from takes the source's page, to
    // its index, and count the target's index. The target's page is split off but not sent.
    SplitForWire(GetRow(source), &packet->from, &packet->to);
    SplitForWire(GetRow(target), &targetPage, &packet->count);
    // The rows are not swapped here; only the request goes out.
    MapPane::Send(packet);
}

bool ActionListPane::OnContentMouse(Event* event) {
    const MapPane* map = MapPane::Instance();
    // Asked afresh at each mouse event, since the targeting can begin or end between two of them.
    const bool picking = map && map->GetTargetingMode() == kActionItemTargeting;
    if (event->kind == EventKind::MouseMove && picking) {
        if (Cursor* cursor = Cursor::Instance()) {
            // The state is set before the lock. UnlockActionCursor() lets go of it when the pick
            // is finished in this list.
            cursor->SetState(kActionTargetCursor);
            cursor->LockState();
        }
    } else if (event->kind == EventKind::LeftButtonDown && picking) {
        const int32_t index = CellAtContentPoint(event->y, event->x);
        if (index >= 0) PickTarget(index);
    }
    // The base class gets the event in every case, even after a pick, so its own handling of
    // clicks and drags goes on as usual.
    return DragListPane<uint8_t>::OnContentMouse(event);
}

void ActionListPane::PickTarget(int32_t index) {
    MapPane* map = MapPane::Instance();
    if (!map) return;
    const uint8_t target = GetRow(index);
    // Either an action or an item is waiting for its target. -1 means that no action is, and the
    // code below then treats the pick as an item's.
    if (const int32_t action = map->GetTargetingActionSlot(); action != -1) {
        auto* packet = new CUseActionPacket();
        SplitForWire(action, &packet->page, &packet->index);
        packet->argument.kind = kActionItemUse;
        SplitForWire(target, &packet->argument.bytes[0], &packet->argument.bytes[1]);
        MapPane::Send(packet);
        // Done after the packet is filled, and the cursor is freed with it, so that the next click
        // is an ordinary one again.
        map->CancelTargeting();
        UnlockActionCursor();
        return;
    }
    const int32_t itemSlot = map->GetTargetingItemSlot();
    const InventoryEntry* aimed = itemcells::ItemInSlot(itemSlot);
    char16_t question[InventoryEntry::kMaxText + 1] = {};
    if (aimed && aimed->GetUseConfirmation(question) == 1) {
        // Returns with the targeting still on, because OnTargetAnswer reads the item slot from the
        // map again; cancelling here would lose it.
        new AlertPane(question, nullptr, 0, 1, AnswerTo(this, &ActionListPane::OnTargetAnswer));
        return;
    }
    // Without an item slot nothing is sent, but the targeting is still ended below.
    if (itemSlot >= 0) SendItemOnAction(itemSlot, target);
    map->CancelTargeting();
    UnlockActionCursor();
}

void ActionListPane::OnTargetAnswer(uint32_t answer) {
    MapPane* map = MapPane::Instance();
    if (!map) return;
    // Both sides are read anew when the answer comes: the item from the map and the target from
    // the list's selection, not from the index PickTarget was given.
    const int32_t itemSlot = map->GetTargetingItemSlot();
    // The selection is checked against the current row count, as the list may have changed while
    // the question stood open.
    if (answer == 1 && itemSlot >= 0 && GetSelected() >= 0 && GetSelected() < GetCount())
        SendItemOnAction(itemSlot, GetRow(GetSelected()));
    // Reached for every answer, so a refusal ends the targeting too and sends nothing.
    map->CancelTargeting();
    UnlockActionCursor();
}
