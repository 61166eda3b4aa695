/*
 * Keeps a dialog's controls in an ordered list that it owns and turns their messages into virtual
 * calls that name a control by its index. A click or value change is looked up in the list, handed
 * to the matching handler and followed by a refresh of the controls. The modal kind also enters
 * itself in the pane manager's modal list while registered and handles the keyboard: it moves the
 * focus, passes keys to the focused control and presses the default or cancel button. Such a key
 * press calls the command handler directly instead of going through a control message.
 */
#include "ui/dialogs/DialogPane.h"

#include <algorithm>
#include <typeinfo>

#include "app/Event.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "platform/Clock.h"
#include "platform/StackTrace.h"
#include "ui/controls/ButtonControlPane.h"
#include "ui/controls/ComboControlPane.h"
#include "ui/controls/ControlPane.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/text/TextEditControlPane.h"

DEFINE_CLASS_RECORD(DialogPane, Pane)
DEFINE_CLASS_RECORD(ModelessDialogPane, DialogPane)
DEFINE_CLASS_RECORD(ModalDialogPane, DialogPane)

namespace {

ModalDialogPane::Pause& PauseHook() {
    // A local static is built on first use, so the hook can be set or read even during start-up of
    // other static objects.
    static ModalDialogPane::Pause pause;
    return pause;
}

void Redraw() {
    if (PaneMan* panes = PaneMan::Instance()) panes->RedrawAll();
}

}  // namespace

DialogPane::~DialogPane() {
    while (!controls_.empty()) RemoveControl(GetControlCount() - 1, true);
}

void DialogPane::OnNotify(SubjectObserver*, Message* message) {
    if (!message) return;
    const uint32_t code = message->code;
    if (code != ControlPane::kClicked && code != ControlPane::kValueChanged) return;
    void* sender = nullptr;
    if (!message->GetPointer(u"Control", &sender)) return;
    const int32_t index = FindControl(static_cast<const ControlPane*>(sender));
    // A sender that is not in the list, such as a control already removed, is ignored.
    if (index == -1) return;
    if (code == ControlPane::kClicked) {
        int32_t part = -1;
        message->GetInt32(u"Part", &part);
        if (part == -1) return;
        OnCommand(index, part);
    } else {
        int32_t oldValue = 0;
        int32_t newValue = 0;
        // A value change counts as final unless the message says otherwise.
        int32_t isFinal = 1;
        message->GetInt32(u"OldValue", &oldValue);
        message->GetInt32(u"NewValue", &newValue);
        message->GetInt32(u"IsFinal", &isFinal);
        OnValueChanged(index, oldValue, newValue, isFinal != 0);
    }
    // This runs on the dialog after the handler has returned, so a handler must not delete the
    // dialog outright.
    UpdateControls();
}

void DialogPane::OnCommand(int32_t, int32_t) {}
void DialogPane::OnValueChanged(int32_t, int32_t, int32_t, bool) {}
void DialogPane::UpdateControls() {}

int32_t DialogPane::GetLastPart() const { return 0; }

void DialogPane::Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) {
    Pane::Register(rectInParent, sibling, parent, layer);
    // The controls are brought up to date before they are registered. The dialog itself has to be
    // registered first, because it is passed to them as their parent.
    UpdateControls();
    for (ControlPane* control : controls_) RegisterControl(control, false);
}

void DialogPane::Unregister() { Pane::Unregister(); }

bool DialogPane::OnMouseEvent(Event*) {
    SetHover(-1);
    HideToolTip();
    return false;
}

void DialogPane::RegisterControl(ControlPane* control, bool first) {
    if (first)
        control->RegisterFirst(nullptr, nullptr, this, GetLayer());
    else
        control->Register(nullptr, nullptr, this, GetLayer());
    // Controls start without key input; in a modal dialog the one that gets the focus has it
    // switched on.
    control->SetInputFlags(InputClass::Key, 0);
}

// Takes ownership of the control. Inserting at the front moves every existing index up by one, and
// the stored focus, default and cancel indices do not follow, so choose those after the list is
// complete. Before the dialog is registered a control is only listed and attached; registering the
// dialog then registers it.
void DialogPane::Insert(ControlPane* control, bool first) {
    if (!control) return;
    if (first)
        controls_.insert(controls_.begin(), control);
    else
        controls_.push_back(control);
    control->Attach(this, 0, 1, 1);
    if (Pane::IsRegistered()) RegisterControl(control, first);
}

void DialogPane::AddControl(ControlPane* control) { Insert(control, false); }

void DialogPane::InsertControlFirst(ControlPane* control) { Insert(control, true); }

void DialogPane::RemoveControl(int32_t index, bool destroy) {
    ControlPane* control = GetControl(index);
    if (!control) return;
    if (Pane::IsRegistered()) control->Unregister();
    // Detached before a possible delete, so the link between control and dialog is undone while
    // both exist. Without the delete, ownership passes back to the caller.
    control->Detach(this, 0, 1);
    controls_.erase(controls_.begin() + index);
    if (destroy) delete control;
}

ControlPane* DialogPane::GetControl(int32_t index) const {
    // An index out of range gives null, so the -1 that stands for no focus or no button can be
    // passed in without a check.
    if (index < 0 || index >= GetControlCount()) return nullptr;
    return controls_[static_cast<size_t>(index)];
}

int32_t DialogPane::FindControl(const ControlPane* control) const {
    const auto it = std::find(controls_.begin(), controls_.end(), control);
    return it == controls_.end() ? -1 : static_cast<int32_t>(it - controls_.begin());
}

void ModalDialogPane::SetPause(Pause pause) { PauseHook() = std::move(pause); }

void ModalDialogPane::HoldPressedLook() {
    // Without a hook the calling thread sleeps for the whole time; setting an empty hook brings
    // that back.
    if (PauseHook())
        PauseHook()(kPressedLookMs);
    else
        platform::Sleep(kPressedLookMs);
}

void ModalDialogPane::OnNotify(SubjectObserver* subject, Message* message) {
    // A left press only moves the focus and goes no further; the other messages take the base
    // class's path.
    if (message && message->code == ControlPane::kLeftDown) {
        void* sender = nullptr;
        if (!message->GetPointer(u"Control", &sender)) return;
        const int32_t index = FindControl(static_cast<const ControlPane*>(sender));
        // A locked (disabled) control never takes the focus, by click as by Tab.
        if (index != -1 && GetControl(index)->IsFocusable() && GetControl(index)->IsEnabled()) SetFocusControl(index);
        return;
    }
    DialogPane::OnNotify(subject, message);
}

void ModalDialogPane::SetFocusControl(int32_t index) {
    // The old control is released before the new one is set. When both are the same control, the
    // reverse order would leave it without key input. An index with no control leaves nothing
    // focused.
    if (ControlPane* old = GetControl(focusControl_)) {
        old->OnKillFocus();
        old->SetInputFlags(InputClass::Key, 0);
    }
    if (ControlPane* now = GetControl(index)) {
        now->OnSetFocus();
        now->SetInputFlags(InputClass::Key, InputClass::Key);
        if (UITrace::IsOn()) UITrace::Focus(UITrace::ClassName(typeid(*now)));
    }
    focusControl_ = index;
}

void ModalDialogPane::Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) {
    DialogPane::Register(rectInParent, sibling, parent, layer);
    if (PaneMan* panes = PaneMan::Instance()) panes->PushModal(this);
    // Comes last because the rule does nothing until the pane is registered; default and cancel
    // buttons chosen earlier take effect here.
    ApplyKeyRule();
}

void ModalDialogPane::Unregister() {
    // The controls are unregistered here because the base class's version handles only the dialog
    // pane itself.
    for (int32_t i = 0; i < GetControlCount(); ++i) GetControl(i)->Unregister();
    if (PaneMan* panes = PaneMan::Instance()) panes->RemoveModal(this);
    DialogPane::Unregister();
}

void ModalDialogPane::ApplyKeyRule() {
    if (!Pane::IsRegistered()) return;
    // The dialog takes keys only if a default or cancel button is set or some control can use
    // them. Static text is a kind of edit control but needs no keys, so it is excluded by name: a
    // box with nothing but a message takes none.
    bool keys = defaultButton_ != -1 || cancelButton_ != -1;
    for (int32_t i = 0; !keys && i < GetControlCount(); ++i) {
        const ControlPane* c = GetControl(i);
        keys = (c->IsKindOf(&TextEditControlPane::classRecord) && !c->IsKindOf(&StaticTextControlPane::classRecord)) ||
               c->IsKindOf(&PaneScrollerControlPane::classRecord) || c->IsKindOf(&ComboControlPane::classRecord);
    }
    SetInputFlags(InputClass::Key, keys ? InputClass::Key : 0);
}

void ModalDialogPane::SetDefaultButton(int32_t index) {
    auto button = [this](int32_t i) {
        ControlPane* c = GetControl(i);
        return c && c->IsKindOf(&ButtonControlPane::classRecord) ? static_cast<ButtonControlPane*>(c) : nullptr;
    };
    // The mark moves from the old button to the new one. The index is stored even if it names no
    // button, but a button added later is not marked, so add the button first.
    if (ButtonControlPane* old = button(defaultButton_)) old->SetDefault(0);
    if (ButtonControlPane* now = button(index)) now->SetDefault(1);
    defaultButton_ = index;
    ApplyKeyRule();
}

void ModalDialogPane::SetCancelButton(int32_t index) {
    cancelButton_ = index;
    ApplyKeyRule();
}

// Each key-down is reported as handled, even if nothing used it, so it does not pass beyond the
// dialog. Esc goes to the cancel button even while an edit control has the focus.
bool ModalDialogPane::OnKeyEvent(Event* event) {
    if (!event || event->kind != EventKind::KeyDown) return false;
    ControlPane* focus = GetControl(focusControl_);
    switch (event->key) {
    case kTab:
        CycleFocus((event->modifiers & Modifier::Shift) != 0);
        break;
    case kReturn:
        // Return belongs to the focused control only if it asks for it; otherwise it presses the
        // default button.
        if (focus && focus->IsEnabled() && focus->GetWantsReturn()) {
            focus->OnKeyEvent(event);
            UpdateControls();
        } else {
            PressButton(defaultButton_);
        }
        break;
    case kEscape:
        PressButton(cancelButton_);
        break;
    default:
        if (focus && focus->IsEnabled()) {
            focus->OnKeyEvent(event);
            UpdateControls();
        }
        break;
    }
    return true;
}

void ModalDialogPane::PressButton(int32_t index) {
    ControlPane* control = GetControl(index);
    if (!control || !control->IsEnabled()) return;
    // Imitates a click: the pressed look has to be drawn before the pause and undone after it, or
    // the user would never see it. The control is not touched after the command, which may have
    // removed it.
    control->SetPressed(0);
    Redraw();
    HoldPressedLook();
    control->SetPressed(-1);
    Redraw();
    OnCommand(index, 0);
    UpdateControls();
}

void ModalDialogPane::CycleFocus(bool backward) {
    const int32_t count = GetControlCount();
    if (count == 0) return;
    // Going back adds count - 1 instead of subtracting 1, which keeps the remainder from turning
    // negative: with 4 controls, back from 0 gives (0 + 3) % 4 = 3.
    const int32_t step = backward ? count - 1 : 1;
    int32_t candidate = focusControl_ == -1 ? (backward ? count - 1 : 0) : (focusControl_ + step) % count;
    for (int32_t visited = 0; visited < count; ++visited) {
        const ControlPane* c = GetControl(candidate);
        // The current control is accepted without the test, so a full round with no other
        // candidate ends where it began. With no focus and nothing focusable, the loop runs out
        // and changes nothing.
        if (candidate == focusControl_ || (c->IsFocusable() && c->IsEnabled())) {
            SetFocusControl(candidate);
            return;
        }
        candidate = (candidate + step) % count;
    }
}
