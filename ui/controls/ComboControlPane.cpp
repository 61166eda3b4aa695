/*
 * Implements a drop-down choice with its pop-up list, a hot key field and a column of slots. The
 * combo creates a text editor or a list on demand; while the editor exists, key and IME events are
 * passed on to it, and its text is taken over when the edit is accepted. The list reads its items
 * from the combo and hands a choice back through CloseList. Combo and list point at each other, so
 * whichever goes first must cut the link before the other is closed or deleted.
 */
#include "ui/controls/ComboControlPane.h"

#include <algorithm>

#include "app/BlackHole.h"
#include "app/Event.h"
#include "app/EventMan.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "ui/core/PaneMan.h"
#include "ui/text/TextEditControlPane.h"

DEFINE_CLASS_RECORD(ComboControlPane, ControlPane)
DEFINE_CLASS_RECORD(HotKeyControlPane, ControlPane)
DEFINE_CLASS_RECORD(ItemInfoSlotControlPane, ControlPane)

namespace {

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kGrey{128, 128, 128, 255};
constexpr Color kYellow{255, 255, 0, 255};
constexpr Color kNoTint{255, 0, 255, 255};
constexpr int32_t kListMargin = 3;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kReturn = 13;

// Null becomes empty and longer text is cut to kMaxText units. Items and the current text all pass
// through here, so stored strings keep that limit.
std::u16string Cut(const char16_t* text) {
    std::u16string s = text ? std::u16string(text) : std::u16string();
    if (s.size() > ComboControlPane::kMaxText) s.resize(ComboControlPane::kMaxText);
    return s;
}

bool IsPress(uint8_t kind) { return kind == EventKind::LeftButtonDown || kind == EventKind::LeftButtonDoubleClick; }

void DrawLine(const std::u16string& text, Color color, int32_t baseline, int32_t x) {
    FontImageLib* fonts = FontImageLib::Instance();
    Canvas* canvas = Canvas::GetCurrent();
    if (!fonts || !canvas || text.empty()) return;
    canvas->SetColor(color);
    canvas->SetDrawMode(6);
    fonts->DrawText(text.c_str(), Point{baseline, x}, static_cast<int32_t>(text.size()));
}

}  // namespace

// ---- Combo ----

ComboControlPane::ComboControlPane(const YPFObject* image, const Rect* rect) : ControlPane(rect) {
    if (image) image_ = *image;
    // Takes the largest bottom and right edge of the four button frames, so the button's part rect
    // does not change size with its state. Frame 4 is the list background and does not count.
    for (int32_t f = 0; f < 4; ++f) {
        const Rect box = FrameBox(image_, f);
        buttonSize_.bottom = std::max(buttonSize_.bottom, box.bottom);
        buttonSize_.right = std::max(buttonSize_.right, box.right);
    }
}

ComboControlPane::~ComboControlPane() {
    // popup_ is cleared before the delete so that the list's destructor no longer finds itself in
    // GetList() and does not call back into this half-destroyed combo.
    if (popup_) {
        ComboListPane* list = popup_;
        popup_ = nullptr;
        delete list;
    }
    delete editor_;
}

void ComboControlPane::AddItem(const char16_t* text) { items_.push_back(Cut(text)); }
void ComboControlPane::InsertItemFirst(const char16_t* text) { items_.insert(items_.begin(), Cut(text)); }

// The argument is cut like the stored items, so an overlong text still matches its entry. Every
// equal item goes, duplicates included.
void ComboControlPane::RemoveItem(const char16_t* text) {
    const std::u16string s = Cut(text);
    items_.erase(std::remove(items_.begin(), items_.end(), s), items_.end());
}

std::u16string ComboControlPane::GetItem(int32_t index) const {
    const auto count = static_cast<int32_t>(items_.size());
    // With three items, -1 becomes 2, the last one; -4 becomes -1 and yields an empty string.
    if (index < 0) index += count;
    if (index < 0 || index >= count) return {};
    return items_[static_cast<size_t>(index)];
}

void ComboControlPane::SetText(const char16_t* text) { text_ = Cut(text); }

int32_t ComboControlPane::GetLastPart() const { return LastPartWhileEnabled(kTextPart); }

void ComboControlPane::GetPartRect(int32_t part, Rect* out) const {
    const Rect& r = GetRect();
    const int32_t w = buttonSize_.Width();
    const int32_t h = buttonSize_.Height();
    if (part == kButtonPart) {
        // Centres the button vertically: a control 20 high with a button 12 high leaves 4 above
        // it. The text part gets the width left of the button at full height.
        const int32_t top = r.top + (r.Height() - h) / 2;
        *out = Rect{top, r.right - w, top + h, r.right};
    } else if (part == kTextPart) {
        *out = Rect{r.top, r.left, r.bottom, r.right - w};
    } else {
        *out = Rect{};
    }
}

void ComboControlPane::OpenList() {
    // The pressed mark stays until CloseList, so the button shows frame 2 while the list is open.
    SetPressed(kButtonPart);
    popup_ = new ComboListPane(this);
}

// Null closes without changing the text. popup_ is cleared before CloseFromOwner, and the list
// drops its owner there, so neither side calls back into the other during closing.
void ComboControlPane::CloseList(const char16_t* text) {
    if (text) SetText(text);
    SetPressed(-1);
    if (popup_) {
        ComboListPane* list = popup_;
        popup_ = nullptr;
        list->CloseFromOwner();
    }
    SetFocus(-1);
}

void ComboControlPane::StartEdit() {
    if (editor_) return;
    Rect field;
    GetPartRect(kTextPart, &field);
    editor_ = new TextEditForControl(field.Width(), field.Height(), 1, kWhite, kNoTint, 0, 0, TextEditPane::kTransparent);
    editor_->SetWantsReturn(0);
    editor_->SetPosition(&field);
    editor_->SetMaxLength(1024);
    editor_->SetMaxLines(1);
    editor_->InsertString(text_.c_str());
    editor_->SetSelection(0, TextEditPane::kMaxText);
    editor_->Register(&field, nullptr, this, GetLayer());
    // The combo takes key input itself during an edit, so OnKeyEvent can catch Escape and Return
    // before the editor sees them. EndEdit undoes this with 0.
    SetInputFlags(InputClass::Key, InputClass::Key);
    editor_->SetInputFlags(InputClass::Mouse | InputClass::Key, InputClass::Key);
    editor_->SetEditable(1, 1);
    SetFocus(kTextPart);
}

// Does nothing without an editor. The text must be read before the editor is deleted; with accept
// 0 the old text stays and is drawn again.
void ComboControlPane::EndEdit(uint32_t accept) {
    if (!editor_) return;
    if (accept) text_ = Cut(editor_->GetText().c_str());
    editor_->Unregister();
    SetInputFlags(InputClass::Key, 0);
    delete editor_;
    editor_ = nullptr;
    SetFocus(-1);
}

bool ComboControlPane::OnMouseEvent(Event* event) {
    const int32_t hit = HitTest(event->y, event->x);
    const bool captured = IsCaptured();
    if (event->kind == EventKind::MouseMove) {
        SetNormalCursor();
        if (captured) return true;
        if (hit == -1) return false;
        HoverPart(hit, toolTip_);
        return true;
    }
    if (IsPress(event->kind)) {
        // A press during an edit only commits it and is used up, even on the button; opening the
        // list takes another press.
        if (editor_) {
            EndEdit(1);
            return true;
        }
        if (hit == kTextPart) {
            StartEdit();
            return true;
        }
        if (hit == kButtonPart) {
            OpenList();
            return true;
        }
        return false;
    }
    if (event->kind == EventKind::LeftButtonUp || event->kind == EventKind::RightButtonDown) return captured;
    return hit != -1;
}

// While editing, every key event counts as handled, whether it ends the edit or goes to the
// editor. Escape discards the changes and Return keeps them.
bool ComboControlPane::OnKeyEvent(Event* event) {
    if (!editor_) return false;
    if (event->kind == EventKind::KeyDown && event->key == kEscape) EndEdit(0);
    else if (event->kind == EventKind::KeyDown && event->key == kReturn) EndEdit(1);
    else editor_->OnKeyEvent(event);
    return true;
}

bool ComboControlPane::OnImeEvent(Event* event) {
    if (!editor_) return false;
    editor_->OnImeEvent(event);
    return true;
}

void ComboControlPane::Draw(int32_t top, int32_t left) {
    // The editor shows the text while it exists, so drawing it here too would double it.
    if (!editor_) DrawLine(text_, enabled_ ? kWhite : kGrey, top + GetRect().bottom, left);
    // Disabled wins over pressed, and pressed over hover.
    const int32_t frame = !enabled_ ? 3 : pressed_ == kButtonPart ? 2 : GetHoverPart() == kButtonPart ? 1 : 0;
    Rect button;
    GetPartRect(kButtonPart, &button);
    DrawSpriteFrame(image_, frame, top + button.top, left + button.left);
}

void ComboControlPane::DrawListBackground(int32_t top, int32_t left, int32_t height, int32_t width) const {
    const Rect tile = FrameBox(image_, 4);
    // An empty tile would never advance the loops below. Tiles are drawn whole, so the last row
    // and column may reach past the given size.
    if (tile.Width() <= 0 || tile.Height() <= 0) return;
    for (int32_t y = 0; y < height; y += tile.Height())
        for (int32_t x = 0; x < width; x += tile.Width()) DrawSpriteFrame(image_, 4, top + y, left + x);
}

// ---- The list ----

ComboListPane::ComboListPane(ComboControlPane* owner) : owner_(owner) {
    FontImageLib* fonts = FontImageLib::Instance();
    lineHeight_ = fonts ? fonts->GetLineHeight() : 0;
    int32_t widest = 0;
    for (int32_t i = 0; i < owner->GetItemCount(); ++i) {
        const std::u16string item = owner->GetItem(i);
        if (fonts) widest = std::max(widest, fonts->GetTextWidth(item.c_str(), static_cast<int32_t>(item.size())));
    }
    const int32_t total = lineHeight_ * owner->GetItemCount();
    Point at;
    if (PaneMan* panes = PaneMan::Instance()) panes->GetAbsolutePosition(&at, owner);
    const Rect& own = owner->GetRect();
    Rect r{at.y, at.x, at.y + own.Height(), at.x + std::max(own.Width(), widest)};
    // Places the list above the control. With the owner's top at 200 and three lines of 12, bottom
    // is 197 and top 161; widening by the margin gives 158 to 200, which holds 36 of text plus 3
    // on either side and ends at the owner's top edge.
    r.bottom = r.top - kListMargin;
    r.top = r.top - total - kListMargin;
    r.top -= kListMargin;
    r.left -= kListMargin;
    r.bottom += kListMargin;
    r.right += kListMargin;
    Register(&r, nullptr, nullptr, owner->GetLayer());
    SetFocus(0);
}

ComboListPane::~ComboListPane() {
    // Only the list the owner still points at may clear that pointer; after CloseFromOwner there
    // is no owner to tell.
    if (owner_ && owner_->GetList() == this) owner_->ForgetList();
}

void ComboListPane::CloseFromOwner() {
    // Cleared before closing, so events, drawing and the destructor all find no owner from here
    // on.
    owner_ = nullptr;
    SetFocus(-1);
    Close();
}

int32_t ComboListPane::GetLastPart() const { return owner_ ? owner_->GetItemCount() : 0; }

void ComboListPane::GetPartRect(int32_t part, Rect* out) const {
    const Rect& r = GetRect();
    if (part < 1 || part > GetLastPart()) {
        *out = part == 0 ? r : Rect{};
        return;
    }
    // Counts upward from the bottom edge: with bottom 200 and line height 12, part 1 spans 185 to
    // 197 and part 2 spans 173 to 185. Draw's text positions use the same step and margin, so
    // change them together.
    const int32_t b = r.bottom - (part - 1) * lineHeight_ - kListMargin;
    *out = Rect{b - lineHeight_, r.left + kListMargin, b, r.right - kListMargin};
}

bool ComboListPane::OnMouseEvent(Event* event) {
    if (!owner_) return true;
    const int32_t hit = HitTest(event->y, event->x);
    if (event->kind == EventKind::MouseMove) {
        SetHover(hit);
        return true;
    }
    if (IsPress(event->kind)) {
        // CloseList clears owner_ and closes this pane, so the owner and a copy of the chosen text
        // are held in locals and no member is used afterwards. A press on the background or
        // outside passes null and keeps the current text.
        ComboControlPane* owner = owner_;
        std::u16string chosen;
        const bool choice = hit >= 1;
        if (choice) chosen = owner->GetItem(hit - 1);
        owner->CloseList(choice ? chosen.c_str() : nullptr);
    }
    return true;
}

void ComboListPane::Draw(int32_t top, int32_t left) {
    if (!owner_) return;
    Canvas* canvas = Canvas::GetCurrent();
    const Rect& r = GetRect();
    owner_->DrawListBackground(top, left, r.Height(), r.Width());
    const int32_t hover = GetHoverPart();
    for (int32_t i = 0; i < owner_->GetItemCount(); ++i) {
        Rect part;
        GetPartRect(i + 1, &part);
        if (hover == i + 1 && canvas) {
            // The part rect is in the pane's own coordinates; the shift moves it to where the pane
            // is being drawn.
            Rect inv = part;
            Rect::Offset(inv, left - r.left, top - r.top);
            canvas->InvertRect(&inv);
        }
        DrawLine(owner_->GetItem(i), hover == i + 1 ? kBlack : kWhite,
                 top + r.Height() - kListMargin - i * lineHeight_, left + kListMargin);
    }
}

// ---- Hot key ----

HotKeyControlPane::HotKeyControlPane(const Rect* rect) : ControlPane(rect) {}

int32_t HotKeyControlPane::GetLastPart() const { return LastPartWhileEnabled(0); }

bool HotKeyControlPane::OnMouseEvent(Event* event) {
    const int32_t hit = HitTest(event->y, event->x);
    const bool captured = IsCaptured();
    if (event->kind == EventKind::MouseMove) {
        SetNormalCursor();
        if (captured) return true;
        if (hit == -1) return false;
        HoverPart(0, toolTip_);
        return true;
    }
    if (IsPress(event->kind)) {
        // The second press ends the capture wherever it lands, even outside the control. Focus is
        // released before observers are notified.
        if (captured) {
            SetFocus(-1);
            NotifyValueChange(0, 0, -1);
            return true;
        }
        if (hit == -1) return false;
        SetFocus(0);
        return true;
    }
    if (event->kind == EventKind::LeftButtonUp || event->kind == EventKind::RightButtonDown) return captured;
    return hit != -1;
}

bool HotKeyControlPane::OnKeyEvent(Event* event) {
    if (!IsCaptured()) return false;
    if (event->kind == EventKind::KeyDown) {
        modifiers_ = event->modifiers & (Modifier::Alt | Modifier::Ctrl | Modifier::Shift);
        // A modifier key on its own leaves key_ at 0, which Draw shows as an empty field. Each
        // further key press replaces the combination, so the last one before the closing click
        // counts.
        key_ = GetModifierOfKey(event->key) ? 0 : event->key;
    }
    return true;
}

void HotKeyControlPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    const Rect& r = GetRect();
    Rect fill{top, left, top + r.Height(), left + r.Width()};
    canvas->SetColor(IsCaptured() ? kYellow : kWhite);
    canvas->FillRect(&fill);
    if (key_ == 0) return;
    char16_t name[64] = {};
    GetHotKeyName(key_, modifiers_, name, 64);
    DrawLine(name, kBlack, top + r.bottom, left + 10);
}

// ---- Item slots ----

ItemInfoSlotControlPane::ItemInfoSlotControlPane(const YPFObject* image, const Rect* rect) : ControlPane(rect) {
    if (image) image_ = *image;
}

void ItemInfoSlotControlPane::Draw(int32_t top, int32_t left) {
    // Frame 0's bottom is the step between slots, for filled ones too. With count 5 and filled 2,
    // the first two rows show frame 1 and the other three frame 0; a filled number above the count
    // fills every row.
    const int32_t h = FrameBox(image_, 0).bottom;
    if (GetRect().Height() <= 0 || h < 1 || count_ < 1) return;
    for (int32_t i = 0; i < count_; ++i) DrawSpriteFrame(image_, i < filled_ ? 1 : 0, top + i * h, left);
}
