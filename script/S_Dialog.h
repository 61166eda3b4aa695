// The modal dialog a server script builds: empty at first, it takes the script's controls under
// names of the script's own, registers as a top-level modal pane, and hands its events to script
// functions whose names the script sets, or to the defaults: the default control sends the named
// values as one reply and ends the script, the cancel control ends it without a reply, and the
// default control stays disabled while a text field is empty. Three switches let mouse or key
// events pass on to the modal pane below or to the inventory dialog.
//
// One entry per registration: registering a registered dialog, or stacking it in a container,
// takes it out of where it was first; a control sits in one dialog at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/Scriptable.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/DialogPane.h"

class S_Control;
class ScriptContainerPane;

class S_Dialog : public Scriptable, public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr size_t kMaxName = 255;
    // The inventory dialog's skin kind, which mouse events may reach past a script dialog.
    static constexpr int32_t kInventoryKind = 4;
    // Dialogs stacked in containers in dialogs: a longer chain is not followed.
    static constexpr int kMaxNesting = 64;

    explicit S_Dialog(ScriptRunner* runner);
    ~S_Dialog() override;

    // "isVisible"; the write-only fields are refused (a runtime error).
    bool getValue(const skString& name, const skString& attribute, skRValue& value) override;
    bool setValue(const skString& name, const skString& attribute, const skRValue& value) override;
    bool method(const skString& name, skRValueArray& args, skRValue& result) override;

    void OnCommand(int32_t index, int32_t part) override;
    void OnValueChanged(int32_t index, int32_t oldValue, int32_t newValue, bool isFinal) override;
    void UpdateControls() override;
    bool OnMouseEvent(Event* event) override;
    bool OnKeyEvent(Event* event) override;

    // The default control's action: the reply of every named value, then the end; the cancel
    // control's: the end alone. Any other index does nothing.
    void DefOnControlClick(int32_t index);
    // The default control is enabled only when no control is incomplete.
    void DefOnAdjustStates();

    // Disposed of (or closed by a default action): the script may no longer use it.
    bool IsDisposed() const { return disposed_; }
    // The names of the controls, in the dialog's order.
    std::vector<std::u16string> GetControlNames() const;
    // -1 when no entry has the name (cut to kMaxName first).
    int32_t FindEntry(const skString& name) const;

    // The container the dialog is stacked in; null when none.
    ScriptContainerPane* GetContainer() const { return container_.Get(); }
    // Stacks the dialog in the container (which its holder controls); null leaves the container.
    void SetContainer(ScriptContainerPane* container, S_Control* holder);
    // This dialog is other, or lies inside it (stacked in a container of other's, at any depth).
    bool IsWithin(const S_Dialog* other) const;

private:
    struct ControlEntry {
        std::u16string name;
        // Not owned: the runner's object; null once it is gone.
        skRValue control;
    };

    S_Control* ControlAt(size_t index) const;
    void AddEntry(skRValueArray& args, bool first);
    void RemoveEntry(const skString& name);
    void RemoveAllEntries();
    void RegisterAt(skRValueArray& args);
    // The container that stacks this dialog forgets it (and takes it out of the tree).
    void ReleaseContainer();
    // Out of its container, or out of its layer, whichever holds it.
    void TakeOut();
    // Leaves the runner's objects, the container and the screen; the bin deletes it.
    void CloseForGood();
    void Trace(const char* what) const;
    // The script may use the dialog: a runtime error once it was disposed of.
    void CheckUsable() const;
    bool PassMouseToInventory(Event* event);
    // Routes the event again without this dialog on the modal stack.
    void RouteBelow(Event* event);

    std::vector<ControlEntry> controls_;
    std::u16string onControlClick_;
    std::u16string onControlValueChange_;
    std::u16string onAdjustStates_;
    uint32_t handleMouseToNextModal_ = 0;
    uint32_t handleKeyToNextModal_ = 0;
    uint32_t handleMouseToInventory_ = 0;
    bool disposed_ = false;
    PaneRef<ScriptContainerPane> container_;
    // The container's script object, for the chain of dialogs around this one.
    skRValue containerHolder_ = skRValue::null();
};
