/*
 * Lets the player drop inventory items into the cells of a combination and ask the server to
 * combine them. A drop sends a request and changes no cell itself; a cell fills when the server's
 * item message comes back through the dialog to the list. A command clears enabled_ until the
 * server's cleared message sets it again, and a combine also holds animating_ until the last frame
 * timer has run. Giving up is a request too: the window goes when the server says it is finished.
 * Building the window rearranges the panes around it, and Finish undoes part of that.
 */
#include "dialogs/trade/ItemManufactureDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/UITrace.h"
#include "dialogs/ServeBeneath.h"
#include "dialogs/community/GroupMemberDialog.h"
#include "dialogs/items/BackPackDialog.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/ItemCellMarks.h"
#include "dialogs/items/ItemCountDialogs.h"
#include "dialogs/items/ItemEstimateDialog.h"
#include "dialogs/items/ItemIconControl.h"
#include "graphics/ImageLib.h"
#include "graphics/ItemImageLib.h"
#include "graphics/Screen.h"
#include "graphics/SoundManager.h"
#include "net/packets/CManufacturePacket.h"
#include "net/packets/SManufacturePacket.h"
#include "ui/controls/ButtonControlPane.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/ColorOfType.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"
#include "world/Inventory.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(ItemManufactureDialog, ModalDialogPane)

namespace {

// kPut, kCombine and kGiveUp go out as a request's subtype; kFinished and kCleared come in as a
// message's subtype. The two directions are numbered separately.
constexpr uint8_t kPut = 0;
constexpr uint8_t kCombine = 2;
constexpr uint8_t kGiveUp = 3;
constexpr uint8_t kFinished = 1;
constexpr uint8_t kCleared = 4;
// Cells of 32 pixels stand 33 apart, while the window grows by 34 for each row, so the list has a
// little room to spare below its last row.
constexpr int32_t kCellStep = 33;
constexpr int32_t kCellSize = 32;
constexpr int32_t kRowHeight = 34;
constexpr int32_t kStatusKind = 3;
constexpr int32_t kSkillKind = 5;
constexpr int32_t kSlideDirection = 2;
constexpr int32_t kSlideSteps = 2;
// The titles' sizes by kind.
constexpr int32_t kTitleWidth[4] = {45, 52, 41, 66};
constexpr int32_t kTitleHeight[4] = {22, 31, 31, 20};

using Cell = BackPackDialog::Cell;

// The name's colour class of a cell: the unknown item's colour while its state value is 0.
uint8_t ColourIndex(const Cell& cell) { return cell.stateValue == 0 ? 7 : cell.colourType; }

// The defaults serve the requests that carry nothing but their subtype, combine and give up. The
// packet is handed over to MapPane::Send and not touched afterwards.
void SendManufacture(uint8_t subType, uint8_t slot = 0, uint16_t count = 0, uint8_t cell = 0) {
    auto* packet = new CManufacturePacket();
    packet->subType = subType;
    packet->first = slot;
    packet->number = count;
    packet->second = cell;
    MapPane::Send(packet);
}

// How many of an inventory stack go into a cell; a count of 0 sends nothing.
class AdjustItemCountDialog final : public itemcount::CountDialog {
public:
    // The picture callback reads slot_ through this, so Build is called in the body, when the
    // member is already set.
    AdjustItemCountDialog(uint8_t slot, uint8_t cell) : slot_(slot), cell_(cell) {
        Build([this](const Rect& rect) { return itemcount::SlotPicture(slot_, rect); });
    }

private:
    void Send(uint8_t count) override {
        if (count != 0) SendManufacture(kPut, slot_, count, cell_);
    }

    // cell_ is the target as it will be sent: 1 to n, or 0 when the drop hit no cell.
    uint8_t slot_, cell_;
};

// The cells of the combination: two columns, rows downwards. Its value is the selected cell; its
// parts are the cells 1 to n.
class ItemCombineList : public ControlPane {
public:
    // The number of cells is fixed here. Later changes overwrite cells in place and never resize
    // the vector, so a pointer from Occupied stays valid as long as the list does, though its
    // contents may change.
    ItemCombineList(const Rect* rect, uint32_t cells) : ControlPane(rect), cells_(cells) {
        SetMinimum(1);
        SetMaximum(static_cast<int32_t>(cells));
    }

    int32_t GetLastPart() const override { return LastPartWhileEnabled(Count()); }

    void GetPartRect(int32_t part, Rect* out) const override {
        if (part >= 1 && part <= Count())
            *out = CellRect(part);
        else
            ControlPane::GetPartRect(part, out);
    }

    // Cells count from 1, left to right and then down. Cell 4 gives 3 / 2 * 33 = 33 for the top
    // and 3 % 2 * 33 = 33 for the left, so {33, 33, 65, 65}. The division must come before the
    // multiplication, as it drops the column.
    static Rect CellRect(int32_t cell) {
        const int32_t top = (cell - 1) / 2 * kCellStep, left = (cell - 1) % 2 * kCellStep;
        return Rect{top, left, top + kCellSize, left + kCellSize};
    }

    // Empties the cells but keeps their number.
    void Clear() { std::fill(cells_.begin(), cells_.end(), Cell{}); }
    bool HasEmptyCell() const {
        return std::any_of(cells_.begin(), cells_.end(), [](const Cell& c) { return !c.occupied; });
    }
    bool IsEmpty() const {
        return std::none_of(cells_.begin(), cells_.end(), [](const Cell& c) { return c.occupied; });
    }
    // Takes a cell number from 1 and gives null both for a number out of range and for an empty
    // cell, so callers need no range check of their own.
    const Cell* Occupied(int32_t cell) const {
        return cell >= 1 && cell <= Count() && cells_[cell - 1].occupied ? &cells_[cell - 1] : nullptr;
    }

    // Reached through the dialog's OnPacketEvent, which passes on item messages. The message
    // replaces whatever the cell held.
    bool OnPacketEvent(Event* event) override {
        const auto* packet = dynamic_cast<const SManufacturePacket*>(event->packet.get());
        if (!packet || packet->subType != SManufacturePacket::kItem) return false;
        // A cell the list does not have is ignored; the message is still the list's.
        if (packet->first < 1 || packet->first > Count()) return true;
        Cell& c = cells_[packet->first - 1];
        // Resetting the whole cell first matters because only one of the two counts is filled
        // below; the other would otherwise keep the previous item's number.
        c = Cell{};
        c.occupied = 1;
        c.icon = packet->icon;
        c.tint = Color{packet->colour.red, packet->colour.green, packet->colour.blue, 255};
        c.colourType = packet->colourType;
        c.kind = packet->count.kind;
        if (c.kind == InventoryEntry::kStack)
            c.stackCount = packet->count.count;
        else
            c.singleCount = packet->count.value;
        c.name = packet->name;
        c.stateValue = packet->value;
        // The zero test matches the one in ColourIndex, so the help text and the name's colour
        // switch together.
        c.description = MapPane::HelpText(packet->helpText, packet->value == 0 ? 1 : 0);
        return true;
    }

    bool OnMouseEvent(Event* event) override {
        const int32_t hit = HitTest(event->y, event->x);
        // Hits below 1 are no cell and become -1, which sends presses outside the cells to the
        // base class.
        const int32_t cell = hit >= 1 ? hit : -1;
        switch (event->kind) {
        case EventKind::LeftButtonDown:
        case EventKind::LeftButtonDoubleClick:
            if (cell < 0) return ControlPane::OnMouseEvent(event);
            SetValue(cell);
            pressPoint_ = Point{event->y, event->x};
            SetFocus(cell);
            return true;
        case EventKind::LeftButtonUp:
            if (!IsCaptured()) return ControlPane::OnMouseEvent(event);
            SetFocus(-1);
            return true;
        case EventKind::RightButtonDown: {
            if (cell < 0) return ControlPane::OnMouseEvent(event);
            const Cell* c = Occupied(cell);
            if (!c) {
                // A right click on an empty cell takes away the description of the item shown
                // before.
                ItemEstimateDialog::DeleteCurrent();
                return true;
            }
            SetValue(cell);
            // Event points are relative to the list, so the list's absolute position is added to
            // place the description on the screen.
            Point origin;
            if (PaneMan* panes = PaneMan::Instance()) panes->GetAbsolutePosition(&origin, this);
            if (!c->description.empty() && !c->name.empty())
                ItemEstimateDialog::Replace(origin.y + event->y, origin.x + event->x,
                                            {c->description, c->name, GetColorOfType(4, ColourIndex(*c)), c->icon, c->tint});
            return true;
        }
        case EventKind::RightButtonUp:
            // Letting go of the right button removes the description, so it shows while the button
            // is held.
            ItemEstimateDialog::DeleteCurrent();
            return true;
        default: return ControlPane::OnMouseEvent(event);
        }
    }

    // Drags are refused while the dialog takes no commands, when the dragged pane is not an item
    // cell, or when no cell is free. The class check is also what makes the static_cast below
    // valid.
    bool OnDragEvent(Event* event) override {
        const auto* owner = ItemManufactureDialog::Instance();
        if (!owner || !owner->AcceptsCommands() || !event->pane ||
            !event->pane->IsKindOf(&DraggedItemCell::classRecord) || !HasEmptyCell())
            return false;
        const int32_t hit = HitTest(event->y, event->x);
        if (event->kind == EventKind::DragOver) {
            // Moving off the cells passes -1, which takes the drop mark away again.
            SetDropTarget(hit >= 1 ? hit : -1);
            return hit >= 1;
        }
        if (event->kind != EventKind::DragDrop) return false;
        const auto* dragged = static_cast<const DraggedItemCell*>(event->pane);
        // An item dragged from elsewhere than the inventory is consumed without a request, as is
        // one whose slot has become empty.
        if (dragged->GetSource() != DraggedItemCell::kFromInventory) return true;
        const InventoryEntry* item = itemcells::ItemInSlot(dragged->GetSlot());
        if (!item) return true;
        // A drop between the cells still counts and goes out with cell 0.
        const auto target = static_cast<uint8_t>(hit >= 1 ? hit : 0);
        // A stack of two or more asks for the count first; a stack of one or a single item goes
        // out at once with count 1.
        if (item->GetKind() == InventoryEntry::kStack && item->GetStackCount() >= 2)
            new AdjustItemCountDialog(dragged->GetSlot(), target);
        else
            SendManufacture(kPut, dragged->GetSlot(), 1, target);
        return true;
    }

    void Draw(int32_t top, int32_t left) override {
        const Rect own = GetRect();
        for (int32_t n = 1; n <= Count(); ++n) {
            Rect r = CellRect(n);
            // Offset takes the horizontal shift first, whereas a Rect lists its top before its
            // left.
            Rect::Offset(r, left + own.left, top + own.top);
            if (const Cell* c = Occupied(n))
                if (ItemImageLib* items = ItemImageLib::Instance()) items->DrawIcon(c->icon, r, 0, c->Count(), c->tint);
            // Marks go on after the icon so that they lie over it, and empty cells get them too.
            itemcells::DrawCellMarks(r, GetValue() == n, GetDropTargetPart() == n);
        }
    }

private:
    int32_t Count() const { return static_cast<int32_t>(cells_.size()); }

    std::vector<Cell> cells_;
    Point pressPoint_;
};

// Gives null when the control is missing or of another type, which the callers check.
ItemCombineList* ListOf(const DialogPane* dialog) { return dynamic_cast<ItemCombineList*>(dialog->GetControl(ItemManufactureDialog::kList)); }

// Image entries 0 to 3 are the frame, the title and the two buttons, so the pictures of the kinds
// begin at entry 4.
Rect PictureRect(uint8_t kind) {
    Rect r;
    if (ImageLib* images = ImageLib::Instance())
        images->GetObjectRect(YPFObject(0, ItemManufactureDialog::kImageEntry, static_cast<uint16_t>(kind + 4)), r);
    return r;
}

}  // namespace

// e is the height added beyond the four-cell layout. With 8 cells, e is 4 * 34 / 2 = 68 and the
// frame is 271 high. On an 800 by 600 screen, with a picture of {0, 0, 100, 90}, the place is
// {165, 340, 542, 490}. The width, 60 plus the picture's right edge, ends exactly where the
// constructor's picture ends.
Rect ItemManufactureDialog::Place(int32_t cells, const Rect& picture, int32_t screenWidth, int32_t screenHeight) {
    const int32_t e = (cells - 4) * kRowHeight / 2;
    const int32_t cx = screenWidth / 2, cy = screenHeight / 2;
    return Rect{cy - (e + 203) / 2, cx - 60, cy + (e + 203) / 2 + 2 * picture.bottom - picture.top - 93, cx + picture.right};
}

ItemManufactureDialog::ItemManufactureDialog(uint8_t cells, uint8_t kind) : kind_(kind) {
    if (GroupMemberDialog* group = GroupMemberDialog::Instance(); group && group->IsShown()) {
        groupWasShown_ = true;
        group->Show(false);
    }
    if (SkinMan* skins = SkinMan::Instance()) {
        // Visibility must be read before the slide, since Finish uses it to tell whether the
        // inventory was opened by this window.
        inventoryWasShown_ = skins->IsDialogVisible(kInventoryKind);
        if (!inventoryWasShown_) skins->SlideDialog(kInventoryKind, kSlideDirection, true, kSlideSteps);
        if (DialogPane* status = skins->GetDialog(kStatusKind)) status->Show(false);
        if (DialogPane* skills = skins->GetDialog(kSkillKind)) skills->Show(false);
    }
    const int32_t e = (cells - 4) * kRowHeight / 2;
    const Rect picture = PictureRect(kind);
    Rect place = Place(cells, picture, Screen::CurrentWidth(), Screen::CurrentHeight());
    // The same size moved to the origin, for hit tests inside the window.
    area_ = Rect{0, 0, place.bottom - place.top, place.right - place.left};

    const YPFObject frame(0, kImageEntry, 0);
    const Rect frameRect{0, 0, e + 203, 120};
    auto* frameImage = new ImageControlPane(&frame, &frameRect, 0);
    // The frame has one image per height: 4 cells take image 0, 6 take 1, 8 take 2.
    frameImage->SetImage(&frame, static_cast<uint16_t>((cells - 4) / 2));
    // AddControl is given no index, so the order of these calls has to agree with kManufacture,
    // kCancel, kList and kPicture.
    AddControl(frameImage);

    // Limits the kind to the four entries of the size tables; the image itself is still chosen by
    // the full kind. Titles are centred on 60, the middle of the 120-wide frame: kind 3 gives {32,
    // 27, 52, 93}.
    const int32_t k = std::min<int32_t>(kind, 3);
    const YPFObject title(0, kImageEntry, 1);
    const Rect titleRect{32, 60 - kTitleWidth[k] / 2, 32 + kTitleHeight[k], 60 + kTitleWidth[k] / 2};
    auto* titleImage = new ImageControlPane(&title, &titleRect, 0);
    titleImage->SetImage(&title, kind);
    AddControl(titleImage);

    const YPFObject make(0, kImageEntry, 2);
    const Rect makeRect{e + 152, 34, e + 166, 86};
    AddControl(new ButtonControlPane(&make, &makeRect));
    const YPFObject cancel(0, kImageEntry, 3);
    const Rect cancelRect{e + 170, 38, e + 185, 82};
    AddControl(new ButtonControlPane(&cancel, &cancelRect));

    // The bottom grows by 17 per cell, just as e does, so the first button stays 10 pixels below
    // the list at each size.
    const Rect listRect{74, 27, 74 + cells * kRowHeight / 2, 96};
    AddControl(new ItemCombineList(&listRect, cells));

    const YPFObject kindPicture(0, kImageEntry, static_cast<uint16_t>(kind + 4));
    const Rect pictureRect{e + 110, 60, e + 110 + picture.bottom, 60 + picture.right};
    auto* pictureImage = new ImageControlPane(&kindPicture, &pictureRect, 0);
    pictureImage->SetImage(&kindPicture, 0);
    AddControl(pictureImage);

    SetCancelButton(kCancel);
    Register(&place, nullptr, nullptr, kLayer);
    Show(true);
}

ItemManufactureDialog::~ItemManufactureDialog() {
    // A finished message can close the window in mid-animation, with frame timers still pending,
    // so they are removed here.
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
}

// Part 0 is the whole surface, by which the window is dragged; other parts have no area.
void ItemManufactureDialog::GetPartRect(int32_t part, Rect* out) const {
    *out = part == 0 ? area_ : Rect{};
}

// Both flags must allow a command. After a combine, the server's cleared message and the last
// frame may come in either order, and the window waits for both.
void ItemManufactureDialog::OnCommand(int32_t index, int32_t) {
    if (!enabled_ || animating_) return;
    if (index == kManufacture) {
        const ItemCombineList* list = ListOf(this);
        if (!list || list->IsEmpty()) return;
        // Cleared before sending, so that a second click cannot send the request again.
        enabled_ = false;
        SendManufacture(kCombine);
        animating_ = true;
        // All frames are scheduled at once, and the id carries the frame number: frame 2 is due
        // after 3 * kFrameMs.
        if (PaneMan* panes = PaneMan::Instance())
            for (uint32_t i = 0; i < kFrames; ++i) panes->SetTimer(this, kFirstFrameTimer + i, (i + 1) * kFrameMs, 0, 0);
    } else if (index == kCancel) {
        enabled_ = false;
        SendManufacture(kGiveUp);
    }
}

void ItemManufactureDialog::OnTimer(uint32_t id, uint32_t, uint32_t) {
    if (id < kFirstFrameTimer || id >= kFirstFrameTimer + kFrames) return;
    const uint32_t frame = id - kFirstFrameTimer;
    auto* picture = dynamic_cast<ImageControlPane*>(GetControl(kPicture));
    if (picture) picture->SetFrame(static_cast<int16_t>(frame));
    if (frame == kSoundFrame) {
        const int32_t effect = kind_ + kFirstSound;
        if (UITrace::IsOn()) UITrace::Record("sound " + std::to_string(effect));
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(effect);
    }
    // The last frame returns the picture to frame 0 in the same call and lifts the animation's
    // lock.
    if (frame == kFrames - 1) {
        animating_ = false;
        if (picture) picture->SetFrame(0);
    }
}

bool ItemManufactureDialog::OnPacketEvent(Event* event) {
    const auto* packet = dynamic_cast<const SManufacturePacket*>(event->packet.get());
    if (!packet) return ModalDialogPane::OnPacketEvent(event);
    ItemCombineList* list = ListOf(this);
    // Item messages belong to the list; without a list they are reported as not handled.
    if (packet->subType == SManufacturePacket::kItem) return list && list->OnPacketEvent(event);
    // The opening message is the map's: it closes this window.
    if (packet->subType == 0) return false;
    if (packet->subType == kFinished) {
        Finish();
    } else if (packet->subType == kCleared) {
        if (list) list->Clear();
        enabled_ = true;
    }
    // Other subtypes of this message are consumed without effect.
    return true;
}

// Restores only what the constructor changed: the group window if it was hidden, the inventory if
// it was slid in. Retire alone closes without restoring.
void ItemManufactureDialog::Finish() {
    if (groupWasShown_)
        if (GroupMemberDialog* group = GroupMemberDialog::Instance()) group->Show(true);
    if (!inventoryWasShown_)
        if (SkinMan* skins = SkinMan::Instance()) skins->SlideDialog(kInventoryKind, kSlideDirection, false, kSlideSteps);
    Retire();
}

void ItemManufactureDialog::Retire() {
    // Withdrawn before closing, so that code asking for the current instance does not find a
    // window on its way out.
    Unpublish();
    Close();
}

bool ItemManufactureDialog::ServeInventory(Event* event) {
    // serving_ stops an event already being handed on from being served again, and a window being
    // dragged keeps its own mouse events.
    if (serving_ || GetFocusPart() == 0) return false;
    switch (event->kind) {
    case EventKind::MouseMove:
    case EventKind::LeftButtonDown:
    case EventKind::LeftButtonDoubleClick:
    case EventKind::LeftButtonUp:
    case EventKind::Wheel: break;
    default: return false;
    }
    SkinMan* skins = SkinMan::Instance();
    PaneMan* panes = PaneMan::Instance();
    DialogPane* inventory = skins ? skins->GetDialog(kInventoryKind) : nullptr;
    if (!panes || !inventory || !skins->IsDialogVisible(kInventoryKind)) return false;
    Point origin, inventoryOrigin;
    panes->GetAbsolutePosition(&origin, this);
    panes->GetAbsolutePosition(&inventoryOrigin, inventory);
    const int32_t x = origin.x + event->x, y = origin.y + event->y;
    const Rect& r = inventory->GetRect();
    // Only the inventory's left and bottom edges are tested. With its origin at x 500, y 50 and a
    // height of 300, points with x above 500 and y below 350 are served.
    if (x <= inventoryOrigin.x || y >= inventoryOrigin.y + (r.bottom - r.top)) return false;
    ServeBeneath(inventory, *event, y, x, serving_);
    // Consumed whatever the inventory made of it, so this window does not react to the same event.
    return true;
}

bool ItemManufactureDialog::OnMouseEvent(Event* event) {
    if (ServeInventory(event)) return true;
    // Focus on part 0 means that the window is being dragged.
    const bool holding = GetFocusPart() == 0;
    switch (event->kind) {
    case EventKind::LeftButtonDown:
        // A press on a control hits another part and goes on to the base class.
        if (HitTest(event->y, event->x) != 0) break;
        SetFocus(0);
        pressed_ = Point{event->y, event->x};
        return true;
    case EventKind::MouseMove:
        if (holding) {
            // pressed_ stays unchanged during a drag because event points are relative to the
            // window. Pressed at x 10 and now at 14, the window moves by 4, which puts the pointer
            // back at 10.
            OffsetPosition(event->x - pressed_.x, event->y - pressed_.y);
            return true;
        }
        if (HitTest(event->y, event->x) == 0) {
            SetHover(0);
            return true;
        }
        break;
    case EventKind::LeftButtonUp:
        if (!holding) break;
        SetFocus(-1);
        return true;
    default: break;
    }
    return ModalDialogPane::OnMouseEvent(event);
}
