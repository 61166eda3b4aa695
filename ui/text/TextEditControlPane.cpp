/*
 * Wraps one owned child editor in a control and keeps the two in step. Size, registration, focus
 * and the enabled state go down to the editor through the control's overrides. Key events go the
 * other way: the editor filters them and notifies, and the control adds its own pointer before
 * passing the message on. Focus and enabling may come in either order; whichever comes last makes
 * the editor editable.
 */
#include "ui/text/TextEditControlPane.h"

#include "app/Event.h"
#include "app/Message.h"

DEFINE_CLASS_RECORD(TextEditControlPane, ControlPane)
DEFINE_CLASS_RECORD(StaticTextControlPane, TextEditControlPane)

namespace {

// These are the ASCII control codes, so one constant serves for both the key code and the typed
// character.
constexpr uint8_t kTab = 9;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kEscape = 27;

}  // namespace

bool TextEditForControl::OnKeyEvent(Event* event) {
    if (event->kind == EventKind::KeyDown) {
        // Returning here skips both the base class and the notification, so the key stays unused
        // and no value change is reported.
        if (event->key == kTab || event->key == kEscape || (event->key == kReturn && !wantsReturn_)) return false;
    } else if (event->kind == EventKind::Character && event->textLength > 0) {
        // The same keys can also arrive as text and need a second test. Just the first unit is
        // looked at, and the length check above keeps an empty event from reading it.
        const char16_t c = event->text[0];
        if (c == kTab || c == kEscape || (c == kReturn && !wantsReturn_)) return false;
    }
    const bool handled = TextEditPane::OnKeyEvent(event);
    // Sent whatever the base class answered, so a key that leaves the text as it was is reported
    // too. Listeners must read the text itself, as both values are 0.
    if (event->kind == EventKind::KeyDown || event->kind == EventKind::Character) {
        Message changed(ControlPane::kValueChanged);
        changed.AddInt32(u"OldValue", 0);
        changed.AddInt32(u"NewValue", 0);
        Notify(&changed);
    }
    return handled;
}

TextEditControlPane::TextEditControlPane(const char16_t* text, uint32_t transparent, Color textColor, Color backColor,
                                         const Rect* rect, uint32_t hasHorizontal, uint32_t hasVertical,
                                         uint32_t frame, int16_t widthFactor)
    : ControlPane(rect), frame_(frame) {
    const Rect& own = GetRect();
    // A vertical bar costs width and a horizontal one height: a control 200 wide with a vertical
    // bar leaves 184 for text.
    const int32_t width = own.Width() - (hasVertical ? TextEditPane::kBarSize : 0);
    const int32_t height = own.Height() - (hasHorizontal ? TextEditPane::kBarSize : 0);
    editor_ = new TextEditForControl(width, height, widthFactor, textColor, backColor, hasHorizontal, hasVertical,
                                     transparent ? TextEditPane::kTransparent : 0);
    editor_->SetWantsReturn(wantsReturn_);
    // Rect takes top, left, bottom, right, hence height before width. The place is relative to the
    // control, not to its parent.
    Rect place{0, 0, own.Height(), own.Width()};
    // Negative amounts shrink the rectangle on each side: a framed control 100 wide and 20 high
    // gives its editor 96 by 16.
    if (frame) Rect::Inflate(place, -kFrameInset, -kFrameInset);
    editor_->SetMaxLength(1024);
    editor_->SetMaxLines(1);
    editor_->SetPosition(&place);
    editor_->SetEditable(0, 0);
    editor_->Attach(this, 0, 1, 1);
    if (text && *text) {
        editor_->InsertString(text);
        // Puts the caret before the first character instead of after the inserted text.
        editor_->SetSelection(0, 0);
    }
    focusable_ = 1;
}

TextEditControlPane::TextEditControlPane(StaticTag, const char16_t* text, uint32_t transparent, Color textColor,
                                         Color backColor, const Rect* rect, uint32_t hasHorizontal,
                                         uint32_t hasVertical, uint32_t frame, int16_t widthFactor)
    : ControlPane(rect), frame_(frame) {
    const Rect& own = GetRect();
    // Unlike the entry field, a label passes its full size without taking off the bars, gets no
    // frame inset below, and keeps the editor's default length and line limits.
    editor_ = new TextEditForControl(own.Width(), own.Height(), widthFactor, textColor, backColor, hasHorizontal,
                                     hasVertical, transparent ? TextEditPane::kTransparent : 0);
    const Rect place{0, 0, own.Height(), own.Width()};
    editor_->SetPosition(&place);
    editor_->SetEditable(0, 0);
    editor_->Attach(this, 0, 1, 1);
    if (text) {
        editor_->SetStyledText(text);
        editor_->SetSelection(0, 0);
    }
    // Keeps the label out of focus handling, which would otherwise make its editor editable.
    focusable_ = 0;
}

TextEditControlPane::~TextEditControlPane() {
    // The constructor attached this control as the editor's observer; the link is undone while
    // both objects still exist.
    editor_->Detach(this, 0, 1);
    delete editor_;
}

void TextEditControlPane::OnNotify(SubjectObserver* subject, Message* message) {
    if (subject != editor_) return;
    // The cast settles which base address is stored, so a receiver must read the pointer back as a
    // ControlPane.
    message->AddPointer(u"Control", static_cast<ControlPane*>(this));
    Notify(message);
}

void TextEditControlPane::SetWantsReturn(uint32_t flag) {
    ControlPane::SetWantsReturn(flag);
    // The editor's key filter reads its own copy of the flag, so both must change together.
    editor_->SetWantsReturn(flag);
}

void TextEditControlPane::EditAndSelectAll() {
    editor_->SetEditable(1, 1);
    // kMaxText stands for the end of the text, whatever its length.
    editor_->SetSelection(0, TextEditPane::kMaxText);
}

uint32_t TextEditControlPane::Enable() {
    // Focus that came while the control was disabled was merely recorded; editing starts here
    // instead.
    if (focused_) EditAndSelectAll();
    return ControlPane::Enable();
}

void TextEditControlPane::Disable() {
    // focused_ is left alone, so enabling the control again resumes editing with everything
    // selected.
    editor_->SetEditable(0, 0);
    ControlPane::Disable();
}

void TextEditControlPane::OnSetFocus() {
    focused_ = 1;
    if (enabled_) EditAndSelectAll();
}

void TextEditControlPane::OnKillFocus() {
    editor_->SetEditable(0, 0);
    focused_ = 0;
}

int32_t TextEditControlPane::GetLastPart() const { return LastPartWhileEnabled(0); }

void TextEditControlPane::SetRect(const Rect* rect) {
    // editor_ is null until the constructor body creates it.
    if (editor_) {
        const Rect place{0, 0, rect->Height(), rect->Width()};
        editor_->SetPosition(&place);
    }
    ControlPane::SetRect(rect);
}

void TextEditControlPane::Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) {
    // Registering at a rect goes through SetRect, which fills the control: a framed editor keeps
    // its inset while the size stays.
    Rect at;
    // Taken before the base call, which overwrites the editor's place. With a frame and an
    // unchanged width of 100, the editor goes from 2..98 to 0..100 and is then put back.
    editor_->GetParentRect(&at);
    const Rect before = GetRect();
    ControlPane::Register(rectInParent, sibling, parent, layer);
    if (!IsRegistered()) return;
    if (GetRect().Width() == before.Width() && GetRect().Height() == before.Height()) editor_->SetPosition(&at);
    // Read again because the place is now either the restored one or the one that fills a resized
    // control.
    editor_->GetParentRect(&at);
    editor_->Register(&at, nullptr, this, GetLayer());
}

void TextEditControlPane::Unregister() {
    // The child goes first, the reverse of the order in Register.
    editor_->Unregister();
    ControlPane::Unregister();
}

void TextEditControlPane::Draw(int32_t, int32_t) {}

void TextEditControlPane::SetTextColor(const Color* color) {
    if (!color) return;
    int16_t start = 0;
    int16_t end = 0;
    editor_->GetSelection(&start, &end);
    // SetStyle works on the selection, so the whole text is selected for the change and the user's
    // selection is put back afterwards.
    editor_->SetSelection(0, TextEditPane::kMaxText);
    TextEditPane::Style style;
    style.color = *color;
    // The mask limits the change to the colour; the default font and object in style are ignored.
    editor_->SetStyle(TextEditPane::kColor, style);
    editor_->SetSelection(start, end);
}

void TextEditControlPane::SetText(const char16_t* text) {
    if (!text) return;
    // An empty string is accepted and leaves the field empty.
    editor_->Clear();
    editor_->InsertString(text);
    editor_->SetSelection(0, 0);
}

void TextEditControlPane::SetStyledText(const char16_t* text) {
    if (!text) return;
    editor_->SetStyledText(text);
    editor_->SetSelection(0, 0);
}

StaticTextControlPane::StaticTextControlPane(const char16_t* text, uint32_t transparent, Color textColor,
                                             Color backColor, const Rect* rect, uint32_t hasHorizontal,
                                             uint32_t hasVertical, uint32_t frame, int16_t widthFactor)
    : TextEditControlPane(StaticTag{}, text, transparent, textColor, backColor, rect, hasHorizontal, hasVertical,
                          frame, widthFactor) {}
