// Dialogs: panes that own a list of controls, register them as their children and turn their
// notifications into commands ('DGcl'), value changes ('DGvc') and a refresh of the controls.
// A control's index in the list is the index of its commands. Modal dialogs take the keyboard:
// Enter presses the default button, Esc the cancel button, Tab moves the focus control.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/SubjectObserver.h"
#include "ui/core/Pane.h"

class ControlPane;
class Event;
class Message;

class DialogPane : public SubjectObserver, public Pane {
public:
    DECLARE_CLASS_RECORD()

    DialogPane() = default;
    // The controls go from the last to the first: out of the tree, no longer observed, deleted.
    ~DialogPane() override;

    // In a layer tree (not: attached to observers).
    using Pane::IsRegistered;

    void OnNotify(SubjectObserver* subject, Message* message) override;
    virtual void OnCommand(int32_t index, int32_t part);
    virtual void OnValueChanged(int32_t index, int32_t oldValue, int32_t newValue, bool isFinal);
    virtual void UpdateControls();

    // The dialog's one part is its rect.
    int32_t GetLastPart() const override;
    // Refreshes the controls, then registers each as the last child, key events off.
    void Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) override;
    void Unregister() override;
    // Clears the hover slot and the tooltip and takes nothing: a click on the background goes
    // on to the panes beneath.
    bool OnMouseEvent(Event* event) override;

    // The dialog owns the control from now on and observes it for every code.
    void AddControl(ControlPane* control);
    // Index 0, drawn beneath the other controls.
    void InsertControlFirst(ControlPane* control);
    // Later indices shift down; without destroy the caller takes the control back.
    void RemoveControl(int32_t index, bool destroy);
    // Null for an index outside the list.
    ControlPane* GetControl(int32_t index) const;
    int32_t GetControlCount() const { return static_cast<int32_t>(controls_.size()); }
    // -1 when absent.
    int32_t FindControl(const ControlPane* control) const;
    void Update() { UpdateControls(); }

protected:
    // Registered as a child of this dialog, key events off.
    void RegisterControl(ControlPane* control, bool first);

private:
    void Insert(ControlPane* control, bool first);

    std::vector<ControlPane*> controls_;
};

class ModelessDialogPane : public DialogPane {
public:
    DECLARE_CLASS_RECORD()
};

class ModalDialogPane : public DialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr uint8_t kTab = 9;
    static constexpr uint8_t kReturn = 13;
    static constexpr uint8_t kEscape = 27;
    // How long a button pressed from the keyboard is shown pressed.
    static constexpr uint32_t kPressedLookMs = 133;

    // The blocking pause that holds the pressed look; tests replace it (null: the real pause).
    using Pause = std::function<void(uint32_t ms)>;
    static void SetPause(Pause pause);
    // Holds the pressed look for kPressedLookMs through the pause (modeless forms press their
    // buttons from the keyboard the same way).
    static void HoldPressedLook();

    // 'DGld' on a focusable control moves the focus there.
    void OnNotify(SubjectObserver* subject, Message* message) override;
    virtual void SetFocusControl(int32_t index);

    // Also onto the modal queue; then the key rule.
    void Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) override;
    // Off the modal queue: the previous modal dialog takes the input back.
    void Unregister() override;
    // Key-down only; every key-down is taken.
    bool OnKeyEvent(Event* event) override;

    // -1 for none.
    void SetDefaultButton(int32_t index);
    void SetCancelButton(int32_t index);
    int32_t GetDefaultButton() const { return defaultButton_; }
    int32_t GetCancelButton() const { return cancelButton_; }
    int32_t GetFocusControl() const { return focusControl_; }

protected:
    // Pressed look for a moment, then the command; nothing for a disabled or absent control.
    void PressButton(int32_t index);

private:
    // Keys are taken with a default or cancel button, or with a control that edits text,
    // scrolls a pane or is a combo box.
    void ApplyKeyRule();
    void CycleFocus(bool backward);

    int32_t defaultButton_ = -1;
    int32_t cancelButton_ = -1;
    int32_t focusControl_ = -1;
};
