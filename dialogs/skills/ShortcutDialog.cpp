/*
 * Runs the shortcut bar and the chat buttons that share its dialog. The skin builds the dialog and
 * asks for a custom control, which becomes the ShortcutList of ten cells. The user profile stores
 * a type and a slot per cell, and FindShortcut looks up the item or action behind them whenever a
 * cell is drawn, pointed at or dragged. A press ends as a selection or, once the mouse leaves the
 * press box, as a Dragged pane; OnDragEvent writes drops into the profile and OnNotify empties a
 * cell whose shortcut was dropped where nothing took it. OnCommand and ShowOnly switch the chat
 * window and its buttons.
 */
#include "dialogs/skills/ShortcutDialog.h"

#include <string>

#include "app/Event.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "dialogs/chat/ChatInputDialog.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/skills/DraggedActionCell.h"
#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemImageLib.h"
#include "net/packets/SAddActionPacket.h"
#include "net/packets/SAddInventoryPacket.h"
#include "ui/controls/ControlPane.h"
#include "ui/core/ColorOfType.h"
#include "ui/core/Cursor.h"
#include "ui/core/DraggedPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"
#include "world/UserObject.h"

DEFINE_CLASS_RECORD(ShortcutDialog, ModelessDialogPane)

namespace {

constexpr int32_t kItemShortcut = 0;
constexpr int32_t kActionShortcut = 1;
constexpr int32_t kFirstActionSlot = 1;
// Two pages numbered in one run from 1: with 40 slots a page, 1 to 40 are skills and 41 to 80
// spells.
constexpr int32_t kLastActionSlot = 2 * ActionInventory::kSlotsPerPage;
// The pictures: actions in the Icon archive's entry 6 (skills) or 5 (spells), the frame their
// icon; items by object (icon XOR 0x8000) of entry 1, their tint laid over from entry 2.
constexpr uint32_t kShortcutIconSlot = 2;
constexpr uint32_t kShortcutSkillEntry = 6;
constexpr uint32_t kShortcutSpellEntry = 5;
constexpr uint32_t kShortcutItemEntry = 1;
constexpr uint32_t kShortcutTintEntry = 2;
constexpr uint16_t kShortcutItemIconBit = 0x8000;
constexpr Color kShortcutNoTint{255, 0, 255, 255};
constexpr Color kShortcutDropFill{255, 255, 255, 127};
constexpr Color kShortcutSelectedFrame{21, 185, 183, 192};
constexpr int32_t kShortcutFrameWidth = 2;
// A press stays a click while the mouse keeps inside this box around the press point.
constexpr int32_t kShortcutPressBefore = 2;
// The box's far edges are exclusive, so 2 before and 3 after give an even margin: a press at x =
// 10 allows 8 to 12.
constexpr int32_t kShortcutPressAfter = 3;
constexpr int32_t kShortcutNormalCursor = 0;
constexpr int32_t kShortcutRow = 0;

// Null both when there is no inventory and when the slot is empty; callers treat the two alike.
const ActionEntry* ShortcutAction(int32_t slot) {
    const ActionInventory* actions = ActionInventory::Instance();
    return actions ? actions->FindSlot(slot) : nullptr;
}

YPFObject ShortcutPageImage(int32_t slot) {
    // The 1 is taken off before dividing so that the last slot of a page stays on it: slot 40
    // gives 39 / 40 = 0, skills, and slot 41 gives 40 / 40 = 1, spells.
    return YPFObject(kShortcutIconSlot, (slot - 1) / ActionInventory::kSlotsPerPage == 0 ? kShortcutSkillEntry
                                                                                          : kShortcutSpellEntry,
                     0);
}

// What a cell of the bar holds. The profile file may name any slot: an action slot outside the
// two pages, or an inventory slot holding nothing, is an empty cell.
struct ShortcutCell {
    // At most one of the two pointers below is set, depending on the type; -1 means nothing was
    // read.
    int32_t type = -1;
    uint8_t slot = 0;
    // Borrowed from the inventory for the moment of use. A drag lasts longer, so Dragged copies
    // the type and slot and not these pointers.
    const InventoryEntry* item = nullptr;
    const ActionEntry* action = nullptr;
};

// Reads one cell and checks it. On false, out is left untouched; on true, an item shortcut has a
// non-null item, while the action may still be null.
bool FindShortcut(int32_t row, int32_t column, ShortcutCell* out) {
    const UserProfile* profile = UserProfile::Instance();
    ShortcutCell cell;
    if (!profile || !profile->GetShortcut(row, column, &cell.type, &cell.slot)) return false;
    if (cell.type == kActionShortcut) {
        if (cell.slot < kFirstActionSlot || cell.slot > kLastActionSlot) return false;
        // An action slot that is empty now still counts as a shortcut: it is drawn with the page's
        // frame 0 and can be dragged off. An item shortcut needs its item.
        cell.action = ShortcutAction(cell.slot);
    } else if (cell.type == kItemShortcut) {
        cell.item = itemcells::ItemInSlot(cell.slot);
        if (!cell.item) return false;
    } else {
        return false;
    }
    *out = cell;
    return true;
}

int32_t ShortcutRowShown() {
    const UserProfile* profile = UserProfile::Instance();
    // Without a profile the first row counts as shown.
    return profile ? profile->shortcutsRow : kShortcutRow;
}

void TraceShortcut(int32_t row, int32_t column, const std::string& what) {
    UITrace::Record("shortcut " + std::to_string(row) + " " + std::to_string(column) + " " + what);
}

// A shortcut dragged off the bar: dropped where nothing takes it, it is removed. It shows the
// shortcut's picture, an item's tint multiplied over it.
class Dragged : public YPFFrameDraggedPane {
public:
    DECLARE_CLASS_RECORD()

    Dragged(int32_t row, int32_t column, const ShortcutCell& cell, const YPFObject* image, uint16_t frame,
            const YPFObject& overlay, Color overlayColour, const Rect* screenRect, int32_t mouseY, int32_t mouseX)
        : YPFFrameDraggedPane(image, frame, screenRect, mouseY, mouseX),
          row_(row),
          column_(column),
          type_(cell.type),
          slot_(cell.slot),
          overlay_(overlay),
          overlayColour_(overlayColour) {}

    int32_t GetRow() const { return row_; }
    int32_t GetColumn() const { return column_; }

    // The server putting something else where the shortcut points ends the drag.
    bool OnPacketEvent(Event* event) override {
        // Additions are what matter here. A removal alone does not end this drag, unlike that of a
        // cell dragged from the action list.
        const SPacket* packet = event->packet.get();
        if (type_ == kItemShortcut) {
            const auto* added = dynamic_cast<const SAddInventoryPacket*>(packet);
            if (added && itemcells::ReplacesItem(*added, slot_)) EndDrag();
        } else if (type_ == kActionShortcut) {
            // An empty action slot ends nothing.
            const auto* added = dynamic_cast<const SAddActionPacket*>(packet);
            // ReplacesAction compares an empty slot as the empty name, so without the middle test
            // any named action arriving there would end the drag.
            if (added && ShortcutAction(slot_) && ReplacesAction(*added, slot_)) EndDrag();
        }
        return false;
    }

    void Draw(int32_t top, int32_t left) override {
        YPFFrameDraggedPane::Draw(top, left);
        // Actions leave the colour at kShortcutNoTint, and untinted or fully transparent items
        // need no second pass either.
        if (overlayColour_.a == 0 || overlayColour_ == kShortcutNoTint) return;
        Canvas* canvas = Canvas::GetCurrent();
        ImageLib* images = ImageLib::Instance();
        if (!canvas || !images) return;
        // The overlay multiplies the tint into the picture drawn above. The mask test and the draw
        // mode are set back afterwards because the canvas is shared with whatever draws next.
        canvas->SetDrawMode(DrawMode::Multiply);
        canvas->SetColor(overlayColour_);
        canvas->SetDepthMode(DepthMode::Off);
        canvas->SetMaskTest(1);
        images->DrawFrame(overlay_, 0, top, left);
        canvas->SetMaskTest(0);
        canvas->SetDrawMode(DrawMode::Normal);
    }

private:
    int32_t row_;
    int32_t column_;
    int32_t type_;
    uint8_t slot_;
    YPFObject overlay_;
    Color overlayColour_;
};

DEFINE_CLASS_RECORD(Dragged, YPFFrameDraggedPane)

// The ten cells of the bar: parts 1 to 10, the cell of part n being column n - 1 of the row shown.
class ShortcutList : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    explicit ShortcutList(const Rect* rect) : ControlPane(rect) {}
    // Ends the watch while this object is still whole, since the watch was given the list as its
    // observer.
    ~ShortcutList() override { dragged_.Release(this); }

    int32_t GetLastPart() const override { return ShortcutDialog::kCells; }

    void GetPartRect(int32_t part, Rect* out) const override {
        if (part < 1 || part > ShortcutDialog::kCells) {
            ControlPane::GetPartRect(part, out);
            return;
        }
        // Parts count from 1, so part 1 starts at 0 and part 3 two pitches to the right. Other
        // part numbers are left to the base class.
        const int32_t left = ShortcutDialog::kCellPitch * (part - 1);
        *out = Rect{0, left, ShortcutDialog::kCellSize, left + ShortcutDialog::kCellSize};
    }

    bool PartContains(int32_t y, int32_t x, int32_t part) const override {
        Rect r;
        GetPartRect(part, &r);
        // Right and bottom edges are exclusive, so a point on the edge shared by two touching
        // cells belongs to one of them.
        return y >= r.top && y < r.bottom && x >= r.left && x < r.right;
    }

    void Draw(int32_t top, int32_t left) override {
        Canvas* canvas = Canvas::GetCurrent();
        if (!canvas) return;
        const PaneMan* panes = PaneMan::Instance();
        const UserProfile* profile = UserProfile::Instance();
        // Read once, so all ten cells of a frame come from the same row.
        const int32_t row = ShortcutRowShown();
        for (int32_t part = 1; part <= ShortcutDialog::kCells; ++part) {
            Rect cell;
            GetPartRect(part, &cell);
            // The part's rectangle is relative to the list. Offset takes the horizontal shift
            // first, then the vertical.
            Rect::Offset(cell, left, top);
            // Set again for each cell, because drawing the previous shortcut may have changed the
            // modes.
            canvas->SetDepthMode(DepthMode::Off);
            canvas->SetDrawMode(DrawMode::Normal);
            // The fill for a drop target lies under the picture, while the selection frame further
            // down is drawn over it.
            if (panes && panes->GetDropTargetPane() == this && panes->GetDropTargetPart() == part) {
                canvas->SetColor(kShortcutDropFill);
                canvas->FillRect(&cell);
            }
            DrawShortcut(row, part - 1, cell);
            // The profile keeps the selection as a column alone, so the frame stays at the same
            // place when another row is shown.
            if (profile && profile->selShortcut == part - 1) DrawSelection(canvas, cell);
        }
    }

    bool OnMouseEvent(Event* event) override {
        // While the player is blocked the bar takes no mouse events at all, so nothing can be
        // selected or dragged.
        if (const UserObject* user = UserObject::Instance(); user && user->IsBlocked()) return false;
        int32_t part = HitTest(event->y, event->x);
        if (part < 1) part = -1;
        const bool captured = IsCaptured();
        switch (event->kind) {
        case EventKind::LeftButtonDown:
            if (part < 1) return false;
            // The focus part remembers which cell was pressed, both for the release and for the
            // start of a drag.
            SetFocus(part);
            pressBox_ = Rect{event->y - kShortcutPressBefore, event->x - kShortcutPressBefore,
                             event->y + kShortcutPressAfter, event->x + kShortcutPressAfter};
            return true;
        case EventKind::LeftButtonUp: {
            if (!captured) return part >= 1;
            // Read before SetFocus(-1) clears it.
            const int32_t pressed = GetFocusPart();
            SetFocus(-1);
            // A click counts only when it ends on the cell where it began; released elsewhere, it
            // changes nothing.
            if (part >= 1 && part == pressed) Select(part - 1);
            return true;
        }
        case EventKind::MouseMove:
            if (captured) {
                // Small movements inside the box still count as a click. Beyond it the pressed
                // cell is dragged, not the one now under the mouse.
                if (!InPressBox(event)) StartDrag(GetFocusPart(), event);
                return true;
            }
            Cursor::SetCurrentState(kShortcutNormalCursor);
            if (part < 1) {
                HideToolTip();
                return false;
            }
            ShowCellToolTip(part);
            return true;
        default: return part >= 1;
        }
    }

    bool OnDragEvent(Event* event) override {
        Pane* pane = event->pane;
        if (!pane) return false;
        // The bar takes its own shortcuts back anywhere on it without changing the profile, so
        // dragging one to another cell does not move it. Drop target 0 matches none of the parts 1
        // to 10, so no cell lights up.
        if (pane->IsKindOf(&Dragged::classRecord)) {
            if (event->kind == EventKind::DragOver) SetDropTarget(0);
            return event->kind == EventKind::DragOver || event->kind == EventKind::DragDrop;
        }
        int32_t type = -1;
        uint8_t slot = 0;
        if (pane->IsKindOf(&DraggedItemCell::classRecord)) {
            type = kItemShortcut;
            slot = static_cast<DraggedItemCell*>(pane)->GetSlot();
        } else if (pane->IsKindOf(&DraggedActionCell::classRecord)) {
            type = kActionShortcut;
            slot = static_cast<DraggedActionCell*>(pane)->GetSlot();
        } else {
            return false;
        }
        if (event->kind == EventKind::DragOver) {
            const int32_t part = HitTest(event->y, event->x);
            if (part < 1) {
                SetDropTarget(-1);
                return false;
            }
            SetDropTarget(part);
            return true;
        }
        if (event->kind != EventKind::DragDrop) return false;
        // The drop goes to the cell the last DragOver marked; the position is not tested again, so
        // the highlighted cell is the one that changes.
        const int32_t part = GetDropTargetPart();
        if (part < 1) return false;
        // A back pack whose window shows stays out of the bar; the drop counts as taken.
        if (type == kItemShortcut && itemcells::IsBackPackShown(slot)) return true;
        if (UserProfile* profile = UserProfile::Instance()) {
            const int32_t row = ShortcutRowShown();
            // Whatever the cell held before is replaced. Parts count from 1 and columns from 0, so
            // part 4 writes column 3.
            profile->SetShortcut(row, part - 1, type, slot);
            TraceShortcut(row, part - 1, std::to_string(type) + " " + std::to_string(slot));
        }
        // Not taken: the dragged cell goes back where it came from, the item or action stays.
        return false;
    }

    void OnNotify(SubjectObserver* subject, Message* message) override {
        // Messages that are not the end of the watched drag go to the base class.
        if (!dragged_.Ended(subject, message, this)) {
            ControlPane::OnNotify(subject, message);
            return;
        }
        // The server ending the drag ('DPrm' alone) keeps the shortcut; so does any place that
        // took it, the bar among them.
        uint8_t accepted = 1;
        if (message->code != DraggedPane::kDropped || !message->GetUInt8(u"Accepted", &accepted) || accepted) return;
        // Uses the row and column noted when the drag began, because the row shown may have
        // changed in the meantime.
        if (UserProfile* profile = UserProfile::Instance()) profile->ClearShortcut(dragRow_, dragColumn_);
        TraceShortcut(dragRow_, dragColumn_, "empty");
    }

private:
    bool InPressBox(const Event* event) const {
        return event->y >= pressBox_.top && event->y < pressBox_.bottom && event->x >= pressBox_.left &&
               event->x < pressBox_.right;
    }

    void Select(int32_t column) {
        if (UserProfile* profile = UserProfile::Instance()) profile->selShortcut = column;
    }

    void DrawShortcut(int32_t row, int32_t column, const Rect& cell) {
        ShortcutCell held;
        if (!FindShortcut(row, column, &held)) return;
        if (held.type == kItemShortcut) {
            if (ItemImageLib* icons = ItemImageLib::Instance()) icons->DrawInventoryEntry(held.item, cell);
            return;
        }
        // Actions are drawn as a frame of the page's image, the icon being the frame number; an
        // empty action slot falls back to frame 0.
        if (ImageLib* images = ImageLib::Instance())
            images->DrawFrame(ShortcutPageImage(held.slot), held.action ? held.action->GetIcon() : 0, cell.top, cell.left);
    }

    static void DrawSelection(Canvas* canvas, const Rect& cell) {
        // The strips do not overlap: top and bottom take the full width and the sides fit between
        // them. The colour is translucent, so corners painted twice would come out stronger.
        const int32_t w = kShortcutFrameWidth;
        const Rect strips[] = {
            {cell.top, cell.left, cell.top + w, cell.right},
            {cell.bottom - w, cell.left, cell.bottom, cell.right},
            {cell.top + w, cell.left, cell.bottom - w, cell.left + w},
            {cell.top + w, cell.right - w, cell.bottom - w, cell.right},
        };
        canvas->SetDrawMode(DrawMode::Normal);
        canvas->SetColor(kShortcutSelectedFrame);
        for (const Rect& strip : strips) canvas->FillRect(&strip);
    }

    void ShowCellToolTip(int32_t part) {
        ShortcutCell held;
        // An empty cell also hides the tip left over from the cell the mouse was on before.
        if (!FindShortcut(ShortcutRowShown(), part - 1, &held)) {
            HideToolTip();
            return;
        }
        char16_t text[InventoryEntry::kMaxText + 1] = {};
        if (held.type == kActionShortcut) {
            if (held.action) held.action->GetToolTip(text);
            // Covers both an empty action slot, where the zeroed buffer was never written, and an
            // action without a tip text.
            if (text[0] == 0) {
                HideToolTip();
                return;
            }
            ShowToolTip(part, text, GetColorOfType(1, 0));
            return;
        }
        uint8_t colourType = 0;
        uint32_t value = 0;
        held.item->GetToolTip(text, &colourType, &value);
        if (text[0] == 0) {
            HideToolTip();
            return;
        }
        // When the item reports a value of 0, its own colour type is set aside and type 7 is used.
        ShowToolTipEx(part, text, GetColorOfType(3, value != 0 ? colourType : 7), GetColorOfType(6, 0));
    }

    void StartDrag(int32_t part, const Event* event) {
        const int32_t row = ShortcutRowShown();
        ShortcutCell held;
        // No drag starts from outside the cells, from an empty cell, or while an earlier one is
        // still being watched, since dragged_ and the source cell below describe a single drag.
        if (part < 1 || dragged_.Get() || !FindShortcut(row, part - 1, &held)) return;
        Point origin;
        if (PaneMan* panes = PaneMan::Instance()) panes->GetAbsolutePosition(&origin, this);
        // The event's position is relative to the list and the dragged pane needs screen
        // coordinates: with the list at x = 300, a mouse at 25 becomes 325.
        const Point mouse{origin.y + event->y, origin.x + event->x};
        const Rect place = CentredDragRect(mouse, ShortcutDialog::kDraggedSize, ShortcutDialog::kDraggedSize);
        YPFObject image, overlay;
        uint16_t frame = 0;
        // Stays like this for actions, which tells Dragged::Draw to skip the overlay.
        Color colour = kShortcutNoTint;
        if (held.type == kActionShortcut) {
            image = ShortcutPageImage(held.slot);
            frame = held.action ? held.action->GetIcon() : 0;
        } else {
            // The picture and its tint layer share one object number in two entries: icon 0x8012
            // gives object 0x0012 in both.
            const auto object = static_cast<uint16_t>(held.item->GetIcon() ^ kShortcutItemIconBit);
            image = YPFObject(kShortcutIconSlot, kShortcutItemEntry, object);
            overlay = YPFObject(kShortcutIconSlot, kShortcutTintEntry, object);
            colour = held.item->GetTint();
        }
        HideToolTip();
        // Noted before the pane is created and watched, so OnNotify knows the source cell whenever
        // the drag ends.
        dragRow_ = row;
        dragColumn_ = part - 1;
        dragged_.Watch(new Dragged(row, part - 1, held, &image, frame, overlay, colour, &place, mouse.y, mouse.x), this);
    }

    // In the list's own coordinates, like the events it is compared with, and set anew by each
    // press on a cell.
    Rect pressBox_;
    DraggedPaneWatch dragged_;
    // The cell of the shortcut being dragged off.
    int32_t dragRow_ = 0;
    int32_t dragColumn_ = 0;
};

DEFINE_CLASS_RECORD(ShortcutList, ControlPane)

}  // namespace

ShortcutDialog::ShortcutDialog() {
    // BuildDialog gets this maker by address, so it has to outlive that call. The first custom
    // control the skin asks for becomes the cell list; further ones return without a control from
    // here.
    const SkinMan::CustomControlMaker custom = [this](SkinCustomControl* made) {
        if (cells_) return;
        made->control = new ShortcutList(&made->rect);
        cells_ = made->control;
    };
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, &custom, nullptr);
    // The bar starts with the button for a shown chat, not pressed in.
    ShowOnly(kChatShownButton, false);
}

// Maps the chat's mode to the control number of the button that stands for it while the chat is
// hidden. An unlisted mode gets the button of a shown chat.
int32_t ShortcutDialog::ChatButtonOfMode(int32_t mode) {
    switch (mode) {
    case ChatInputDialog::kSay: return 5;
    case ChatInputDialog::kNone: return 2;
    case ChatInputDialog::kGroup: return 3;
    case ChatInputDialog::kChannel: return 4;
    case ChatInputDialog::kWhisper: return 6;
    default: return kChatShownButton;
    }
}

// Asks the chat for its present mode, stores the matching button in chatButton_ and returns it.
// Without a chat this is kChatShownButton.
int32_t ShortcutDialog::UpdateChatButtonIndex() {
    const ChatInputDialog* chat = ChatInputDialog::Instance();
    chatButton_ = chat ? ChatButtonOfMode(chat->GetMode()) : kChatShownButton;
    return chatButton_;
}

void ShortcutDialog::ShowChatButton(int32_t button) { ShowOnly(button, button != kChatShownButton); }

// Leaves at most the given button visible. Hidden ones are reset to 0 so that none comes back
// pressed; with pressed false the shown button keeps the value it has. Numbers the skin has no
// control for are skipped.
void ShortcutDialog::ShowOnly(int32_t button, bool pressed) {
    for (int32_t index = kFirstChatButton; index <= kLastChatButton; ++index) {
        ControlPane* control = GetControl(index);
        if (!control) continue;
        const bool shown = index == button;
        control->Show(shown);
        control->SetLayerVisible(shown);
        if (!shown)
            control->SetValue(0);
        else if (pressed)
            control->SetValue(1);
    }
}

void ShortcutDialog::OnCommand(int32_t index, int32_t) {
    if (index < kFirstChatButton || index > kExtraToggle) return;
    const ControlPane* pressed = GetControl(index);
    if (!pressed) return;
    SkinMan* skins = SkinMan::Instance();
    // The button's value tells which way to switch: 0 shows the chat and brings back the plain
    // button, anything else hides the chat and shows the button of its mode, pressed in.
    if (pressed->GetValue() == 0) {
        if (skins) skins->ShowDialog(kChatKind, true);
        chatButton_ = kChatShownButton;
        ShowOnly(kChatShownButton, false);
        return;
    }
    if (skins) skins->ShowDialog(kChatKind, false);
    // The mode is looked up at this moment, so the button matches what the chat was set to when it
    // was hidden.
    const int32_t button = UpdateChatButtonIndex();
    ShowOnly(button, button != kChatShownButton);
}
