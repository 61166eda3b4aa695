/*
 * Lets a script build and drive a modal dialog by control name. Script reads, writes and calls
 * come in through getValue, setValue and method, while user events come from the pane side through
 * OnCommand, OnValueChanged and UpdateControls and go on to a named script handler or a built-in
 * default. controls_ runs parallel to the pane's own control list, so one index means the same
 * control in both, and every add or remove changes the two together. CloseForGood sets disposed_,
 * after which script access raises an error, Dispose apart, and those three event methods return
 * at once.
 */
#include "script/S_Dialog.h"

#include <algorithm>

#include "app/BlackHole.h"
#include "app/Event.h"
#include "app/UITrace.h"
#include "script/S_Control.h"
#include "script/ScriptDrawGuard.h"
#include "script/ScriptContainerPane.h"
#include "script/ScriptRunner.h"
#include "simkin/skException.h"
#include "ui/controls/ControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"

DEFINE_CLASS_RECORD(S_Dialog, ModalDialogPane)

namespace {

constexpr int32_t kScriptDialogLayer = 2;

// FindEntry cuts the name it looks for in the same way, so a name of 300 UTF-16 units is stored as
// its first 255 and still found by the full 300.
std::u16string CutDialogName(const skRValue& value) { return value.str().substr(0, S_Dialog::kMaxName); }

// The mouse events that may reach the inventory past a script dialog: move, the left button's
// down, double click and up, and the wheel.
bool PassesToInventory(uint8_t kind) {
    return kind == EventKind::MouseMove || kind == EventKind::LeftButtonDown ||
           kind == EventKind::LeftButtonDoubleClick || kind == EventKind::LeftButtonUp || kind == EventKind::Wheel;
}

}  // namespace

S_Dialog::S_Dialog(ScriptRunner* runner) : Scriptable(runner) {}

S_Dialog::~S_Dialog() {
    // A dialog still on the screen goes with its script (the script ended, or the player left
    // the world): the trace says so as it does when the script closes it.
    if (!disposed_ && Pane::IsRegistered()) Trace("closed");
    controls_.clear();
    // A container must not keep a dialog that is gone.
    ReleaseContainer();
}

// Acts only while the container's first pane is this dialog, so a container that has since taken
// another one is left alone. container_ itself stays set; SetContainer overwrites it afterwards.
void S_Dialog::ReleaseContainer() {
    ScriptContainerPane* container = container_.Get();
    if (container && container->GetPaneCount() > 0 && container->GetPane(0) == static_cast<Pane*>(this))
        container->ReleasePanes();
}

void S_Dialog::CheckUsable() const {
    if (disposed_) throw skRuntimeException(skErrorKind::ObjectGone, u"the dialog was disposed of");
}

// Null covers both an index past the end and an entry whose object is gone, so callers test the
// result before using it.
S_Control* S_Dialog::ControlAt(size_t index) const {
    return index < controls_.size() ? dynamic_cast<S_Control*>(controls_[index].control.obj()) : nullptr;
}

// AddEntry does not turn down a duplicate name, and the search runs from the front, so the first
// match wins. With "ok" added twice, RemoveControl takes the one nearer the front and the other is
// found from then on.
int32_t S_Dialog::FindEntry(const skString& name) const {
    const std::u16string_view wanted = std::u16string_view(name).substr(0, kMaxName);
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].name == wanted) return static_cast<int32_t>(i);
    return -1;
}

std::vector<std::u16string> S_Dialog::GetControlNames() const {
    std::vector<std::u16string> names;
    for (const ControlEntry& entry : controls_) names.push_back(entry.name);
    return names;
}

void S_Dialog::Trace(const char* what) const {
    // Checked first, so that no text is built while tracing is off.
    if (!UITrace::IsOn()) return;
    UITrace::Record("script dialog " + ScriptRunner::EscapedForLog(GetRunner()->GetName()) + " " + what);
}

bool S_Dialog::getValue(const skString& name, const skString& attribute, skRValue& value) {
    CheckUsable();
    if (name == u"isVisible") {
        value = skRValue(IsShown());
        return true;
    }
    return Scriptable::getValue(name, attribute, value);
}

bool S_Dialog::setValue(const skString& name, const skString& attribute, const skRValue& value) {
    CheckUsable();
    if (name == u"isVisible") {
        // Asked ahead of the change, so a call the guard turns down has altered nothing yet.
        ScriptDrawGuard::Refuse(u"isVisible");
        Show(value.boolValue());
    } else if (name == u"isActive") {
        const bool active = value.boolValue();
        // Switches the controls present now and stores nothing: a control added later keeps its
        // own state, and DefOnAdjustStates may set the default control anew.
        for (int32_t i = 0; i < GetControlCount(); ++i) {
            if (active)
                GetControl(i)->Enable();
            else
                GetControl(i)->Disable();
        }
    } else if (name == u"onControlClick") {
        // An empty value brings the default reaction back, since OnCommand tests this name for
        // emptiness on each click.
        onControlClick_ = CutDialogName(value);
    } else if (name == u"onControlValueChange") {
        onControlValueChange_ = CutDialogName(value);
    } else if (name == u"onAdjustStates") {
        onAdjustStates_ = CutDialogName(value);
    } else if (name == u"defaultControl") {
        // The name is turned into an index here and now, so the control must already be in the
        // dialog. An unknown name gives -1, which DefOnControlClick and RegisterAt take as no
        // control.
        SetDefaultButton(FindEntry(value.str()));
    } else if (name == u"cancelControl") {
        SetCancelButton(FindEntry(value.str()));
    } else if (name == u"focusControl") {
        SetFocusControl(FindEntry(value.str()));
    } else if (name == u"handleMouseToNextModal") {
        handleMouseToNextModal_ = value.boolValue() ? 1 : 0;
    } else if (name == u"handleKeyToNextModal") {
        handleKeyToNextModal_ = value.boolValue() ? 1 : 0;
    } else if (name == u"handleMouseToInventory") {
        handleMouseToInventory_ = value.boolValue() ? 1 : 0;
    } else {
        return Scriptable::setValue(name, attribute, value);
    }
    return true;
}

bool S_Dialog::method(const skString& name, skRValueArray& args, skRValue& result) {
    // These names go past the draw guard before anything else is looked at, the disposed state
    // included.
    for (const char16_t* change : {u"Dispose", u"AppendControl", u"PrependControl", u"RemoveControl",
                                   u"RemoveAllControls", u"SetBounds", u"Register", u"Unregister", u"DefOnControlClick"})
        if (name == change) ScriptDrawGuard::Refuse(change);
    if (name == u"Dispose") {
        // Handled ahead of CheckUsable, so disposing of a dialog twice returns quietly instead of
        // raising the error.
        if (!disposed_) CloseForGood();
        return true;
    }
    CheckUsable();
    if (name == u"AppendControl" || name == u"PrependControl") {
        AddEntry(args, name == u"PrependControl");
    } else if (name == u"RemoveControl") {
        RemoveEntry(args[0].str());
    } else if (name == u"RemoveAllControls") {
        RemoveAllEntries();
    } else if (name == u"GetControl") {
        // The script gets null for an unknown name as well as for a control whose object is gone.
        const int32_t index = FindEntry(args[0].str());
        S_Control* control = index == -1 ? nullptr : ControlAt(static_cast<size_t>(index));
        result = control ? skRValue(control, false) : skRValue::null();
    } else if (name == u"SetBounds") {
        const Rect rect = ScriptRectOf(args);
        SetPosition(&rect);
    } else if (name == u"Register") {
        RegisterAt(args);
    } else if (name == u"Unregister") {
        if (Pane::IsRegistered()) {
            Unregister();
            Trace("unregistered");
        }
    } else if (name == u"DefOnControlClick") {
        DefOnControlClick(FindEntry(args[0].str()));
    } else if (name == u"DefOnControlValueChange") {
        // The default reaction to a value change is none; the arguments are still read.
        for (size_t i = 0; i < 4; ++i) (void)args[i];
    } else if (name == u"DefOnAdjustStates") {
        DefOnAdjustStates();
    } else {
        return Scriptable::method(name, args, result);
    }
    return true;
}

// Silently adds nothing when the argument is no control, the control already has a holder (this
// dialog included), or the nesting would close a ring. Neither list is touched until all these
// checks have passed.
void S_Dialog::AddEntry(skRValueArray& args, bool first) {
    auto* control = dynamic_cast<S_Control*>(args[0].obj());
    std::u16string name = CutDialogName(args[1]);
    if (!control) return;
    ControlPane* pane = control->UsePane();
    // A control sits in one dialog; and a container must not hold the dialog it lies in.
    if (control->GetHolder()) return;
    if (auto* container = dynamic_cast<S_DialogContainer*>(control)) {
        // Say A holds a container in which B is stacked. Appending to B a container that stacks A
        // finds A as inner, and B is within A, so the call is dropped; otherwise IsWithin would
        // climb in a circle.
        if (const S_Dialog* inner = container->GetDialog(); inner && IsWithin(inner)) return;
    }
    // Charged before either list grows, so a charge that fails leaves the two in step.
    Scriptable::ChargeKept(name.size(), skRValue());
    ControlEntry entry{std::move(name), skRValue(control, false)};
    if (first) {
        controls_.insert(controls_.begin(), std::move(entry));
        InsertControlFirst(pane);
    } else {
        controls_.push_back(std::move(entry));
        AddControl(pane);
    }
    // This is what makes the GetHolder test above refuse the control until RemoveEntry or
    // RemoveAllEntries clears it.
    control->SetHolder(this);
}

// The index is looked up once and used for both lists. Clearing the holder lets the script add the
// control again, here or in another dialog.
void S_Dialog::RemoveEntry(const skString& name) {
    const int32_t index = FindEntry(name);
    if (index == -1) return;
    if (S_Control* control = ControlAt(static_cast<size_t>(index))) control->SetHolder(nullptr);
    RemoveControl(index, false);
    controls_.erase(controls_.begin() + index);
}

void S_Dialog::RemoveAllEntries() {
    // Runs from the last index down, so a removal never shifts a control still to come: three
    // controls go as 2, 1, 0.
    for (int32_t i = GetControlCount() - 1; i >= 0; --i) {
        if (S_Control* control = ControlAt(static_cast<size_t>(i))) control->SetHolder(nullptr);
        RemoveControl(i, false);
    }
    controls_.clear();
}

// A stacked dialog is released through its container, a free one through its own registration; one
// that is in neither place is left as it is.
void S_Dialog::TakeOut() {
    if (container_.Get()) {
        SetContainer(nullptr, nullptr);
    } else if (Pane::IsRegistered()) {
        Unregister();
    }
}

void S_Dialog::RegisterAt(skRValueArray& args) {
    // The rectangle is read before TakeOut, so arguments that raise an error leave the dialog
    // where it was.
    const Rect rect = ScriptRectOf(args);
    TakeOut();
    Register(&rect, nullptr, nullptr, kScriptDialogLayer);
    // A focus chosen before the controls were in the tree takes the keyboard now.
    if (GetFocusControl() != -1) SetFocusControl(GetFocusControl());
    Trace("registered");
}

// Leaves the old place first, container or screen, and only then enters the new one. container_
// and containerHolder_ change together because IsWithin reads both to climb outward.
void S_Dialog::SetContainer(ScriptContainerPane* container, S_Control* holder) {
    if (container_.Get()) {
        // Must run before container_ is assigned below, as it finds the old container through that
        // field.
        ReleaseContainer();
    } else if (container && Pane::IsRegistered()) {
        Unregister();
    }
    container_ = container;
    containerHolder_ = holder ? skRValue(holder, false) : skRValue::null();
    if (container) container->AddPane(this);
}

// Climbs from the dialog to the control that holds its container, then to the dialog holding that
// control, until it meets other or the chain ends. A holder that is gone or lies in no dialog ends
// it with false.
bool S_Dialog::IsWithin(const S_Dialog* other) const {
    const S_Dialog* dialog = this;
    for (int depth = 0; dialog && depth < kMaxNesting; ++depth) {
        if (dialog == other) return true;
        if (!dialog->container_.Get()) return false;
        const auto* holder = dynamic_cast<const S_Control*>(dialog->containerHolder_.obj());
        dialog = holder ? holder->GetHolder() : nullptr;
    }
    // A chain this long is treated as enclosing: nothing more is stacked into it.
    return dialog != nullptr;
}

void S_Dialog::CloseForGood() {
    // Set first: should a step below set off a control event, the event methods return instead of
    // calling into the script.
    disposed_ = true;
    // The bin deletes it at a later frame; without one the runner still does, at its end.
    if (BlackHole::Instance()) GetRunner()->RemoveScriptable(this);
    if (container_.Get()) SetContainer(nullptr, nullptr);
    Trace("closed");
    Close();
}

// The handler is given the control's name, not its index: with "ok" and "cancel" in the dialog,
// index 1 passes "cancel".
void S_Dialog::OnCommand(int32_t index, int32_t) {
    if (disposed_ || index < 0 || static_cast<size_t>(index) >= controls_.size()) return;
    if (onControlClick_.empty()) {
        DefOnControlClick(index);
        return;
    }
    skRValue result;
    CallHandler(onControlClick_, {skRValue(controls_[static_cast<size_t>(index)].name)}, result);
}

// Without a handler nothing happens. The handler receives the name, the old value, the new value
// and whether the change is final, in that order.
void S_Dialog::OnValueChanged(int32_t index, int32_t oldValue, int32_t newValue, bool isFinal) {
    if (disposed_ || onControlValueChange_.empty() || index < 0 || static_cast<size_t>(index) >= controls_.size())
        return;
    skRValue result;
    CallHandler(onControlValueChange_,
                {skRValue(controls_[static_cast<size_t>(index)].name), skRValue(oldValue), skRValue(newValue),
                 skRValue(isFinal)},
                result);
}

void S_Dialog::UpdateControls() {
    if (disposed_) return;
    if (onAdjustStates_.empty()) {
        DefOnAdjustStates();
        return;
    }
    skRValue result;
    CallHandler(onAdjustStates_, {}, result);
}

void S_Dialog::DefOnControlClick(int32_t index) {
    // The test for -1 matters because an unset button is -1 too; without it, an unknown name would
    // count as a click on it.
    const bool isDefault = index != -1 && index == GetDefaultButton();
    const bool isCancel = index != -1 && index == GetCancelButton();
    if (disposed_ || (!isDefault && !isCancel)) return;
    ScriptRunner* runner = GetRunner();
    // A control that is both default and cancel sends the reply.
    if (isDefault) {
        ScriptRunner::Params reply;
        // Entries whose object is gone are skipped and add nothing to the reply.
        for (size_t i = 0; i < controls_.size(); ++i)
            if (S_Control* control = ControlAt(i)) control->FillReply(controls_[i].name.c_str(), &reply);
        runner->SendReply(&reply);
    }
    // The reply has been sent by now, while the controls were still in place. End comes last and
    // goes through the local pointer, because the runner may delete this dialog as it ends.
    CloseForGood();
    runner->End();
}

void S_Dialog::DefOnAdjustStates() {
    ControlPane* button = GetControl(GetDefaultButton());
    if (!button) return;
    bool incomplete = false;
    // Stops at the first incomplete control; an entry whose object is gone does not hold the
    // button back.
    for (size_t i = 0; i < controls_.size() && !incomplete; ++i)
        if (S_Control* control = ControlAt(i)) incomplete = control->IsIncomplete();
    if (incomplete)
        button->Disable();
    else
        button->Enable();
}

void S_Dialog::RouteBelow(Event* event) {
    PaneMan* panes = PaneMan::Instance();
    // Off the stack first, or HandleEvent would bring the event straight back to this dialog,
    // which is the top modal when the callers get here.
    panes->RemoveModal(this);
    panes->HandleEvent(event);
    // A handler on the way may have taken the dialog off the screen, or put it back already.
    if (Pane::IsRegistered() && panes->CountModal(this) == 0) panes->PushModal(this);
}

// False means there is no inventory to pass to, and the dialog handles the event itself. True
// means the event is used up, even when its kind is not passed on or the pointer lies outside the
// tested area.
bool S_Dialog::PassMouseToInventory(Event* event) {
    SkinMan* skins = SkinMan::Instance();
    PaneMan* panes = PaneMan::Instance();
    DialogPane* inventory = skins ? skins->GetDialog(kInventoryKind) : nullptr;
    if (!inventory || !panes) return false;
    if (!PassesToInventory(event->kind)) return true;
    Point at;
    panes->GetAbsolutePosition(&at, this);
    // From the dialog's coordinates to absolute ones: in a dialog at x 100, y 50, an event at 20,
    // 10 becomes 120, 60. The same amounts come off at the end, so the caller gets the event back
    // as it was.
    event->y += at.y;
    event->x += at.x;
    Point inventoryAt;
    panes->GetAbsolutePosition(&inventoryAt, inventory);
    const Rect& area = inventory->GetRect();
    // Only the left and bottom edges bound the area, both included; nothing limits it to the right
    // or upward.
    if (event->x >= area.left + inventoryAt.x && event->y <= area.bottom + inventoryAt.y) {
        // On top of the modal stack for this one event only, so that HandleEvent gives it to the
        // inventory rather than to this dialog.
        panes->PushModal(inventory);
        panes->HandleEvent(event);
        panes->RemoveModal(inventory);
    }
    event->y -= at.y;
    event->x -= at.x;
    return true;
}

bool S_Dialog::OnMouseEvent(Event* event) {
    PaneMan* panes = PaneMan::Instance();
    // Tried before the inventory switch, so with both set a dialog on top passes its mouse events
    // to the next modal pane. One that is not on top goes on to the checks below.
    if (handleMouseToNextModal_ && panes && panes->IsTopModal(this)) {
        Point at;
        panes->GetAbsolutePosition(&at, this);
        event->y += at.y;
        event->x += at.x;
        RouteBelow(event);
        // Takes off the position read before routing, so the event is restored exactly even if a
        // handler moved the dialog meanwhile.
        event->y -= at.y;
        event->x -= at.x;
        return true;
    }
    if (handleMouseToInventory_ && PassMouseToInventory(event)) return true;
    return ModalDialogPane::OnMouseEvent(event);
}

bool S_Dialog::OnKeyEvent(Event* event) {
    PaneMan* panes = PaneMan::Instance();
    // Same route as for the mouse, but a key event needs no change of coordinates.
    if (handleKeyToNextModal_ && panes && panes->IsTopModal(this)) {
        RouteBelow(event);
        return true;
    }
    return ModalDialogPane::OnKeyEvent(event);
}
