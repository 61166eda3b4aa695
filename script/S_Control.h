// The controls a script puts in its dialogs: each script object wraps one control pane of the
// interface and gives the script its fields and methods. The object belongs to the runner; the
// pane belongs to the dialog that holds it, and to the object while no dialog does (a pane never
// appended, or removed again, goes with its object). Once the pane is gone, or its dialog was
// disposed of, every use from the script is a runtime error of kind ObjectGone.
#pragma once

#include <cstdint>

#include "graphics/YPFObject.h"
#include "script/S_Dialog.h"
#include "script/ScriptRunner.h"
#include "script/Scriptable.h"
#include "ui/core/PaneRef.h"

class ControlPane;
class YPFState;
class S_Dialog;

// A rectangle a script gives as left, top, right, bottom, from the argument `first` on.
Rect ScriptRectOf(skRValueArray& args, size_t first = 0);
// A position or size from a script, held to 16-bit coordinates: a pane placed past them would
// only overflow the sums that place its children.
int32_t ScriptCoordinate(const skRValue& value);

class S_Control : public Scriptable {
public:
    // The object takes the pane (it must not be null).
    S_Control(ScriptRunner* runner, ControlPane* pane);
    ~S_Control() override;

    // "value", "minValue", "maxValue", "isActive", "isVisible", "container", "left", "top",
    // "right", "bottom".
    bool getValue(const skString& name, const skString& attribute, skRValue& value) override;
    bool setValue(const skString& name, const skString& attribute, const skRValue& value) override;
    // "SetBounds".
    bool method(const skString& name, skRValueArray& args, skRValue& result) override;

    // Adds the control's value to a dialog's reply under name; by default nothing.
    virtual void FillReply(const char16_t* name, ScriptRunner::Params* reply);
    // True while the control keeps its dialog's default control disabled.
    virtual bool IsIncomplete();

    // Null once the pane is gone.
    ControlPane* GetPane() const { return pane_.Get(); }
    // The dialog that holds the pane; null when none does (or it is gone).
    S_Dialog* GetHolder() const { return holder_.Get(); }
    void SetHolder(S_Dialog* dialog) { holder_ = dialog; }
    // The pane for a script's use; a runtime error of kind ObjectGone once it is gone or its
    // dialog was disposed of.
    ControlPane* UsePane() const;

    // The sprite an archive and entry name and an object index name; false (and the slot
    // kNoImageSlot, which draws nothing) when the archives lack either name.
    static bool FindImage(const skString& archive, const skString& entry, int32_t object, YPFObject* out);

protected:
    template <typename T>
    T* Use() const {
        return static_cast<T*>(UsePane());
    }
    // The script's method "SetBounds" (left, top, right, bottom).
    void SetBounds(skRValueArray& args);

private:
    PaneRef<ControlPane> pane_;
    PaneRef<S_Dialog> holder_;
};

class S_Button : public S_Control {
public:
    using S_Control::S_Control;
};

class S_TextButton : public S_Control {
public:
    using S_Control::S_Control;
};

class S_Image : public S_Control {
public:
    using S_Control::S_Control;
    // "SetOrigin", "SetFrame", "SetState".
    bool method(const skString& name, skRValueArray& args, skRValue& result) override;
};

class S_TiledImage : public S_Control {
public:
    using S_Control::S_Control;
    // "SetImage".
    bool method(const skString& name, skRValueArray& args, skRValue& result) override;
};

class S_TextEdit : public S_Control {
public:
    using S_Control::S_Control;
    // A reply or a read takes at most this much of the text.
    static constexpr int16_t kMaxText = 32766;

    // "text" (double quotes removed), "justification", "isEmpty".
    bool getValue(const skString& name, const skString& attribute, skRValue& value) override;
    // "text" (plain), "justification".
    bool setValue(const skString& name, const skString& attribute, const skRValue& value) override;
    void FillReply(const char16_t* name, ScriptRunner::Params* reply) override;
    bool IsIncomplete() override;

protected:
    void SetJustification(const skRValue& value);
};

class S_PasswordEdit : public S_TextEdit {
public:
    using S_TextEdit::S_TextEdit;
};

class S_StaticText : public S_TextEdit {
public:
    using S_TextEdit::S_TextEdit;
    // "text" (marked up), "justification"; any other name goes to S_Control.
    bool setValue(const skString& name, const skString& attribute, const skRValue& value) override;
};

class S_RadioGroup : public S_Control {
public:
    using S_Control::S_Control;
    // "AppendRadio".
    bool method(const skString& name, skRValueArray& args, skRValue& result) override;
    void FillReply(const char16_t* name, ScriptRunner::Params* reply) override;
};

class S_DialogContainer : public S_Control {
public:
    using S_Control::S_Control;
    // "dialogWidth".
    bool getValue(const skString& name, const skString& attribute, skRValue& value) override;
    // "GetDialog", "SetDialog".
    bool method(const skString& name, skRValueArray& args, skRValue& result) override;
    // The script dialog stacked in the container; null when none.
    S_Dialog* GetDialog() const;
};

// The base of the list controls, which wrap a ScrollableControlPane.
class S_Scrollable : public S_Control {
public:
    using S_Control::S_Control;
};

class S_HairShape : public S_Control {
public:
    using S_Control::S_Control;
    // "SetHairObject", "SetHairShape", "SetHairColor", "SetBounds".
    bool method(const skString& name, skRValueArray& args, skRValue& result) override;
};
