/*
 * Shows the contents of one back pack as a window with a frame, a close button and a grid of
 * cells, and turns mouse actions on the cells into requests to the server. The dialog owns the
 * cell records; the grid reads them through its owner and never changes them. A drop only sends a
 * request or opens a count prompt: the records change when SetContents, SetItem or RemoveItem is
 * called. Cells are numbered from 1 and stored from 0. BackPackManager knows which pack is
 * current, which decides the selection mark and the target of Escape.
 */
#include "dialogs/items/BackPackDialog.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/Event.h"
#include "app/UITrace.h"
#include "dialogs/items/BackPackManager.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/ItemCellMarks.h"
#include "dialogs/items/ItemCountDialogs.h"
#include "dialogs/items/ItemIconControl.h"
#include "dialogs/items/ItemEstimateDialog.h"
#include "dialogs/screen/ObjectInfoDialog.h"
#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "graphics/ItemImageLib.h"
#include "net/packets/CBackPackPacket.h"
#include "ui/controls/ButtonControlPane.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/ColorOfType.h"
#include "ui/core/Cursor.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"
#include "world/Inventory.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(BackPackDialog, ModelessDialogPane)

namespace {

// The distance in pixels, on either axis, that a pressed mouse may travel before a drag begins.
constexpr int32_t kPackDragSlack = 5;
constexpr int32_t kPackDraggedSize = 32;

// The name's colour class of a cell: the unknown item's colour while its state value is 0.
uint8_t PackColourIndex(const BackPackDialog::Cell& cell) { return cell.stateValue == 0 ? 7 : cell.colourType; }

// Moves between two back packs carry five bytes.
void SendPackMove(uint8_t fromSlot, uint8_t fromCell, uint8_t toSlot, uint8_t toCell, uint8_t count) {
    auto* packet = new CBackPackPacket();
    packet->subType = 4;
    packet->arg0 = fromSlot;
    packet->arg1 = fromCell;
    packet->arg2 = toSlot;
    packet->arg3 = toCell;
    packet->arg4 = count;
    MapPane::Send(packet);
}

// How many of a stack go into a back pack (mode 0: from the inventory's first slot) or from the
// first back pack's source cell into the second (any other mode): the count prompt of the item
// grid, with the tinted icon of what moves.
class AdjustItemCountDialog final : public itemcount::CountDialog {
public:
    AdjustItemCountDialog(uint8_t first, uint8_t second, uint8_t target, uint8_t mode, uint8_t sourceCell)
        : first_(first), second_(second), sourceCell_(sourceCell), target_(target), mode_(mode) {
        // The members are set before the body runs, so the callback can read them. It looks the
        // item up again and answers null, for no icon, if the item or its pack is gone.
        Build([this](const Rect& rect) -> ControlPane* {
            if (mode_ == DraggedItemCell::kFromInventory) {
                const InventoryEntry* item = itemcells::ItemInSlot(first_);
                return item ? new ItemIconControl(item->GetIcon(), item->GetTint(), &rect) : nullptr;
            }
            const BackPackManager* packs = BackPackManager::Instance();
            const BackPackDialog* source = packs ? packs->FindDialog(first_) : nullptr;
            const BackPackDialog::Cell* cell = source ? source->FindCell(sourceCell_) : nullptr;
            return cell && cell->occupied ? new ItemIconControl(cell->icon, cell->tint, &rect) : nullptr;
        });
    }

private:
    // The prompt knows places, not items: the count goes out with the slots and cells given at the
    // drop.
    void Send(uint8_t count) override {
        if (mode_ == DraggedItemCell::kFromInventory)
            itemcells::SendBackPack(5, first_, second_, target_, count);
        else
            SendPackMove(first_, sourceCell_, second_, target_, count);
    }

    uint8_t first_, second_, sourceCell_, target_, mode_;
};

// The grid of a back pack's cells: two rows filled column by column. Its value is the selected
// cell; its parts are the cells.
class BackPackList : public ControlPane {
public:
    BackPackList(BackPackDialog* owner, const Rect* rect) : ControlPane(rect), owner_(owner) {
        // The value is a cell number, so its range starts at 1, like the parts.
        SetMinimum(1);
        SetMaximum(owner->GetCellCount());
    }

    int32_t GetLastPart() const override { return LastPartWhileEnabled(owner_->GetCellCount()); }

    void GetPartRect(int32_t part, Rect* out) const override {
        if (part >= 1 && part <= owner_->GetCellCount())
            *out = BackPackDialog::CellRect(part);
        else
            ControlPane::GetPartRect(part, out);
    }

    // A press captures the mouse by focusing its cell, and while captured a move serves only the
    // drag. Presses, double clicks and right clicks outside the cells are left to the base class.
    bool OnMouseEvent(Event* event) override {
        const int32_t hit = HitTest(event->y, event->x);
        const int32_t cell = hit >= 1 ? hit : -1;
        const bool captured = IsCaptured();
        switch (event->kind) {
        case EventKind::MouseMove:
            if (captured) {
                DragFromPress(event);
                return true;
            }
            // The tool tip follows the cell under the mouse and is hidden over an empty one.
            if (cell < 0) return ControlPane::OnMouseEvent(event);
            SetNormalCursor();
            if (const BackPackDialog::Cell* c = Occupied(cell))
                ShowToolTipEx(cell, c->name.c_str(), GetColorOfType(3, PackColourIndex(*c)), GetColorOfType(6, 0));
            else
                HideToolTip();
            return true;
        case EventKind::LeftButtonDown: {
            if (cell < 0) return ControlPane::OnMouseEvent(event);
            // The value is set at the press because DragFromPress later takes the dragged cell
            // from it, wherever the mouse is by then. An empty cell can be selected too.
            SetValue(cell);
            pressPoint_ = Point{event->y, event->x};
            SetFocus(cell);
            if (BackPackManager* packs = BackPackManager::Instance()) packs->SetCurrentAndRaise(owner_->GetSlot());
            if (const BackPackDialog::Cell* c = Occupied(cell)) ShowInObjectInfo(*c);
            return true;
        }
        // Sends sub-type 0 with this pack's slot and the cell, whether or not the cell holds an
        // item.
        case EventKind::LeftButtonDoubleClick:
            if (cell < 0) return ControlPane::OnMouseEvent(event);
            SetValue(cell);
            itemcells::SendBackPack(0, owner_->GetSlot(), static_cast<uint8_t>(GetValue()));
            return true;
        case EventKind::LeftButtonUp:
            if (!captured) return ControlPane::OnMouseEvent(event);
            SetFocus(-1);
            return true;
        case EventKind::RightButtonDown: {
            if (cell < 0) return ControlPane::OnMouseEvent(event);
            const BackPackDialog::Cell* c = Occupied(cell);
            // A right press on an empty cell is consumed and leaves the selection as it was.
            if (!c) return true;
            SetValue(cell);
            const Point at = ScreenPoint(event);
            ItemEstimateDialog::Replace(at.y, at.x,
                                        {c->description, c->name, GetColorOfType(4, PackColourIndex(*c)), c->icon, c->tint});
            return true;
        }
        case EventKind::RightButtonUp:
            if (cell < 0) return ControlPane::OnMouseEvent(event);
            // The estimate stands only while the button is held, provided the release comes over a
            // cell.
            ItemEstimateDialog::DeleteCurrent();
            return true;
        default:
            return ControlPane::OnMouseEvent(event);
        }
    }

    bool OnDragEvent(Event* event) override {
        // The class check is what makes the static_cast to DraggedItemCell further down valid.
        if (!IsEnabled() || !event->pane || !event->pane->IsKindOf(&DraggedItemCell::classRecord)) return false;
        const int32_t hit = HitTest(event->y, event->x);
        if (event->kind == EventKind::DragOver) {
            // Marks the cell under the mouse for Draw; -1 clears the mark when the mouse is beside
            // the cells.
            SetDropTarget(hit >= 1 ? hit : -1);
            return hit >= 1;
        }
        if (event->kind != EventKind::DragDrop) return false;
        owner_->Raise();
        // Dropped on the list beside the cells: cell 0, which the server judges.
        const auto target = static_cast<uint8_t>(hit >= 1 ? hit : 0);
        const auto* dragged = static_cast<const DraggedItemCell*>(event->pane);
        const uint8_t slot = owner_->GetSlot();
        if (dragged->GetSource() == DraggedItemCell::kFromInventory) {
            const Inventory* inventory = Inventory::Instance();
            const InventoryEntry* item = inventory ? inventory->FindItem(dragged->GetSlot()) : nullptr;
            // The item may have left its slot during the drag. The drop is then consumed and
            // nothing is sent.
            if (!item) return true;
            // Only a stack of more than one asks for a count; anything else moves at once with
            // count 1.
            if (item->GetKind() != InventoryEntry::kStack || item->GetStackCount() == 1)
                itemcells::SendBackPack(5, dragged->GetSlot(), slot, target, 1);
            else
                new AdjustItemCountDialog(dragged->GetSlot(), slot, target, 0, 0);
        } else if (dragged->GetSource() == DraggedItemCell::kFromBackPack) {
            const BackPackManager* packs = BackPackManager::Instance();
            const BackPackDialog* source = packs ? packs->FindDialog(dragged->GetSlot()) : nullptr;
            const auto sourceCell = static_cast<uint8_t>(dragged->GetIndex());
            uint8_t kind = 0;
            uint16_t count = 0;
            // An emptied or unknown source cell ends the drop here, as a vanished inventory item
            // does above.
            if (!source || !source->GetCellInfo(sourceCell, &kind, &count)) return true;
            // A single item moves as 1 whatever number its cell reports, since that number is not
            // a stack size. Source and target may be the same pack: from cell 2 to cell 5 of pack
            // 3 sends 3, 2, 3, 5, 1.
            if (kind == InventoryEntry::kSingle || count == 1)
                SendPackMove(dragged->GetSlot(), sourceCell, slot, target, 1);
            else
                new AdjustItemCountDialog(dragged->GetSlot(), slot, target, 2, sourceCell);
        }
        return true;
    }

    void Draw(int32_t top, int32_t left) override {
        Canvas* canvas = Canvas::GetCurrent();
        if (!canvas) return;
        const BackPackManager* packs = BackPackManager::Instance();
        // Every pack keeps its own selected cell, but only the current pack shows it, so that one
        // selection at most is marked on the screen.
        const bool current = packs && packs->GetCurrentSlot() == owner_->GetSlot();
        const Rect own = GetRect();
        for (int32_t n = 1; n <= owner_->GetCellCount(); ++n) {
            Rect r = BackPackDialog::CellRect(n);
            // CellRect is relative to the grid, so the grid's own place and the drawing position
            // are added, x first.
            Rect::Offset(r, left + own.left, top + own.top);
            if (const BackPackDialog::Cell* c = Occupied(n))
                if (ItemImageLib* items = ItemImageLib::Instance()) items->DrawIcon(c->icon, r, 0, c->Count(), c->tint);
            itemcells::DrawCellMarks(r, current && GetValue() == n, GetDropTargetPart() == n);
        }
    }

private:
    const BackPackDialog::Cell* Occupied(int32_t cell) const {
        const BackPackDialog::Cell* c = owner_->FindCell(static_cast<uint8_t>(cell));
        // Null covers both an empty cell and a number FindCell refuses, so callers need a single
        // test.
        return c && c->occupied ? c : nullptr;
    }

    Point ScreenPoint(const Event* event) const {
        Point origin;
        if (PaneMan* panes = PaneMan::Instance()) panes->GetAbsolutePosition(&origin, this);
        // Mouse events are relative to this pane, while the estimate window and the dragged cell
        // are placed on the screen.
        return Point{origin.y + event->y, origin.x + event->x};
    }

    void ShowInObjectInfo(const BackPackDialog::Cell& c) const {
        const SkinMan* skins = SkinMan::Instance();
        auto* info = skins ? dynamic_cast<ObjectInfoDialog*>(skins->GetDialog(ObjectInfoDialog::kKind)) : nullptr;
        // Without the information dialog the press still selects the cell and can start a drag.
        if (!info) return;
        const Color colour = GetColorOfType(3, PackColourIndex(c));
        info->ShowItem(c.kind, c.Count(), c.icon, c.name.c_str(), &colour, &c.tint, ObjectInfoDialog::kNoSlot);
    }

    void DragFromPress(const Event* event) {
        const BackPackDialog::Cell* c = Occupied(GetValue());
        // Both distances must stay within the slack for the press to remain a click. Pressed at
        // (10, 10), a move to (15, 5) does nothing and one to (16, 10) starts the drag.
        if (!c || (std::abs(event->y - pressPoint_.y) <= kPackDragSlack &&
                   std::abs(event->x - pressPoint_.x) <= kPackDragSlack))
            return;
        const Point mouse = ScreenPoint(event);
        const Rect place = CentredDragRect(mouse, kPackDraggedSize, kPackDraggedSize);
        // Adding 0x8000 and keeping 16 bits flips the top bit: icon 0x8005 becomes object 5.
        const YPFObject icon(ItemImageLib::kSlot, 1, static_cast<uint16_t>((c->icon + 0x8000) & 0xFFFF));
        // The dragged cell takes the capture from here on.
        new DraggedItemCell(owner_->GetSlot(), 0, GetValue(), &icon, 0, &place, mouse.y, mouse.x, DraggedItemCell::kFromBackPack);
    }

    BackPackDialog* owner_;
    Point pressPoint_;
};

}  // namespace

BackPackDialog::BackPackDialog(uint8_t slot, uint8_t cells) : slot_(slot), cellCount_(cells), cells_(cells) {
    // Frames exist for 4, 6, 8 and 10 cells; fewer cells have none and the window stands
    // without one, as large as its list needs.
    const int32_t listWidth = cells * kCellSize / 2;
    // The fallback frame leaves 25 pixels on each side of the list, the same 25 by which the list
    // is set in below, and is never narrower than 60.
    Rect frame{0, 0, 127, std::max<int32_t>(listWidth + 50, 60)};
    // Cell counts 4, 6, 8 and 10 give objects 0, 1, 2 and 3; a count of 2 gives -1, which means no
    // frame image.
    const int32_t object = cells / 2 - 2;
    const YPFObject frameImage(kArchiveSlot, kFrameEntry, static_cast<uint16_t>(std::max(object, 0)));
    if (object >= 0) {
        Rect box;
        if (ImageLib* images = ImageLib::Instance()) images->GetObjectRect(frameImage, box);
        // An image that yields no size leaves the fallback rectangle in place, so the window never
        // collapses to nothing.
        if (box.Width() > 0 && box.Height() > 0) frame = box;
    }
    auto* background = new ImageControlPane(object >= 0 ? &frameImage : nullptr, &frame, 0);
    // Added first so that it lies under the button and the list. OnCommand knows the close button
    // by its index, so the order of these additions matters.
    AddControl(background);
    const YPFObject close(kArchiveSlot, kCloseEntry, 0);
    const Point closeAt{frame.top + 34, frame.right - 13};
    AddControl(new ButtonControlPane(&close, &closeAt));
    const Rect listRect{frame.top + 44, frame.left + 25, frame.top + 112, frame.left + 25 + listWidth};
    AddControl(new BackPackList(this, &listRect));
    const Rect place{kStart.y, kStart.x, kStart.y + frame.Height(), kStart.x + frame.Width()};
    Register(&place, nullptr, nullptr, kLayer);
    // A new pack stays hidden until Open, so it can be filled before it is seen.
    Show(false);
}

BackPackDialog::~BackPackDialog() = default;

// Odd cells lie in the upper row and even ones below, two to a column. Cell 6 gives row 5 % 2 = 1
// and column 5 / 2 = 2, so it is the lower cell of the third column.
Rect BackPackDialog::CellRect(int32_t cell) {
    const int32_t top = ((cell - 1) % 2) * kCellSize;
    const int32_t left = ((cell - 1) / 2) * kCellSize;
    return Rect{top, left, top + kCellSize, left + kCellSize};
}

// The range test comes before the subtraction, so cell 0 answers null instead of reaching outside
// the vector. The pointer leads to the live record, which RemoveItem resets in place.
const BackPackDialog::Cell* BackPackDialog::FindCell(uint8_t cell) const {
    if (cell < 1 || cell > cellCount_) return nullptr;
    return &cells_[cell - 1u];
}

void BackPackDialog::Fill(uint8_t cell, Cell record) {
    if (cell < 1 || cell > cellCount_) return;
    Cell& into = cells_[cell - 1u];
    // An occupied cell is never overwritten; the new record is dropped silently. To replace an
    // item, call RemoveItem first.
    if (into.occupied) return;
    // Set here for both callers, so a record cannot be stored without being marked as occupied.
    record.occupied = 1;
    into = std::move(record);
}

// Adds to what the pack holds and clears nothing. If two entries name the same cell, the first one
// stays.
void BackPackDialog::SetContents(const std::vector<ContainedItem>& items) {
    for (const ContainedItem& item : items) {
        Cell record;
        record.icon = item.icon;
        record.tint = item.tint;
        record.stackCount = item.stackCount;
        record.singleCount = item.singleCount;
        record.kind = item.kind;
        record.colourType = item.colourType;
        record.name = item.name.substr(0, InventoryEntry::kMaxText);
        // The state value picks between two help texts; with 0 the name also takes the unknown
        // item's colour.
        record.description =
            MapPane::HelpText(item.helpKey, MapPane::HelpIndex(item.stateValue != 0 ? 1 : 0)).substr(0, InventoryEntry::kMaxText);
        record.stateValue = item.stateValue;
        Fill(item.cell, std::move(record));
    }
}

void BackPackDialog::SetItem(uint8_t cell, const InventoryEntry& item) {
    Cell record;
    record.icon = item.GetIcon();
    record.tint = item.GetTint();
    uint8_t kind = 0;
    uint16_t count = 0;
    item.GetAttributes(&kind, &count, nullptr, nullptr, nullptr, nullptr);
    record.kind = kind;
    record.stackCount = item.GetStackCount();
    // The attributes deliver one count for either kind of item, so it is kept as the single count
    // only if the kind says so.
    record.singleCount = kind == InventoryEntry::kSingle ? static_cast<uint8_t>(count) : 0;
    record.colourType = item.GetColourType();
    record.name = item.GetName();
    record.description = item.GetDescription();
    record.stateValue = item.GetValueA();
    Fill(cell, std::move(record));
}

void BackPackDialog::RemoveItem(uint8_t cell) {
    if (cell < 1 || cell > cellCount_) return;
    // The empty record has its occupied mark cleared, which opens the cell to Fill again.
    cells_[cell - 1u] = Cell{};
}

void BackPackDialog::Trace(bool shown) const {
    UITrace::Record("backpack " + std::to_string(slot_) + (shown ? " shown" : " hidden"));
}

void BackPackDialog::Open() {
    Show(true);
    Trace(true);
    // Opening also makes this pack the current one, so its selection is marked and Escape applies
    // to it.
    if (BackPackManager* packs = BackPackManager::Instance()) packs->SetCurrentAndRaise(slot_);
}

void BackPackDialog::Hide() {
    // Hiding twice must not record a second "hidden" in the trace.
    if (!IsShown()) return;
    Show(false);
    Trace(false);
}

bool BackPackDialog::GetCellInfo(uint8_t cell, uint8_t* kind, uint16_t* count) const {
    const Cell* c = FindCell(cell);
    // On false the outputs are left untouched; either pointer may be null if the caller does not
    // need it.
    if (!c || !c->occupied) return false;
    if (kind) *kind = c->kind;
    if (count) *count = c->Count();
    return true;
}

uint16_t BackPackDialog::GetCellIcon(uint8_t cell, Color* tint) const {
    const Cell* c = FindCell(cell);
    // Unlike GetCellInfo this does not ask whether the cell is occupied: an empty cell answers
    // with the icon and tint of its blank record. The tint stays unwritten only for a number
    // outside the pack.
    if (!c) return 0;
    if (tint) *tint = c->tint;
    return c->icon;
}

bool BackPackDialog::OnMouseEvent(Event* event) {
    // The controls get the event first; only what they leave can drag the window. Everything else
    // is consumed, so the mouse does not reach what lies beneath.
    if (DialogPane::OnMouseEvent(event)) return true;
    const bool captured = GetFocusPart() != -1;
    switch (event->kind) {
    case EventKind::LeftButtonDown:
        SetFocus(0);
        // Relative to the window, which moves along with the mouse, so the point stays valid for
        // the whole drag and each move adds only the remaining distance.
        pressPoint_ = Point{event->y, event->x};
        if (BackPackManager* packs = BackPackManager::Instance()) packs->SetCurrentAndRaise(slot_);
        return true;
    case EventKind::MouseMove:
        if (captured) {
            Rect r;
            GetParentRect(&r);
            Rect::Offset(r, event->x - pressPoint_.x, event->y - pressPoint_.y);
            SetPosition(&r);
        }
        return true;
    case EventKind::LeftButtonUp:
        if (captured) SetFocus(-1);
        return true;
    default:
        return true;
    }
}

bool BackPackDialog::OnKeyEvent(Event* event) {
    if (event->kind != EventKind::KeyDown || event->key != kEscape) return false;
    BackPackManager* packs = BackPackManager::Instance();
    // The key closes the current pack, which need not be the one that received it. If that pack is
    // missing or already hidden, the key is left unhandled.
    BackPackDialog* current = packs ? packs->FindDialog(packs->GetCurrentSlot()) : nullptr;
    if (!current || !current->IsShown()) return false;
    current->Hide();
    return true;
}

void BackPackDialog::OnCommand(int32_t index, int32_t) {
    // Closing only hides the window: its records remain and it can be opened again.
    if (index == kClose) Hide();
}
