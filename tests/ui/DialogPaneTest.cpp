// Dialogs with controls that report what the dialog does to them: notifications into commands,
// the modal keys, focus cycling, the key rule and modality.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/Message.h"
#include "tests/ui/ControlFixture.h"
#include "ui/controls/ButtonControlPane.h"
#include "ui/controls/ControlPane.h"
#include "ui/dialogs/DialogPane.h"
#include "ui/text/TextEditControlPane.h"

namespace {

using controltest::ControlFixture;
using Log = std::vector<std::string>;

// Every callback writes into the one log that the dialog and the pause hook share, so a single
// vector shows the order in which they ran. Click, Change and Down let a test raise the base
// class's notifications directly, without mouse events.
class FakeControl : public ControlPane {
public:
    // The log is kept by reference and must outlive the control.
    FakeControl(Log& log, std::string name, bool focusable = true, bool wantsReturn = false)
        : log_(log), name_(std::move(name)) {
        Rect r{0, 0, 10, 10};
        SetPosition(&r);
        focusable_ = focusable ? 1 : 0;
        wantsReturn_ = wantsReturn ? 1 : 0;
    }
    void Click(int32_t part) { NotifyClick(part); }
    void Change(int32_t o, int32_t n, int32_t isFinal) { NotifyValueChange(o, n, isFinal); }
    void Down() { NotifyLeftDown(); }
    void OnSetFocus() override { log_.push_back(name_ + " focus"); }
    void OnKillFocus() override { log_.push_back(name_ + " blur"); }
    // Claims every key, and logs it as a number: 'A' appears as 65.
    bool OnKeyEvent(Event* e) override {
        log_.push_back(name_ + " key " + std::to_string(e->key));
        return true;
    }

private:
    Log& log_;
    std::string name_;
};

// Logging UpdateControls as "upd" lets the tests check not only that the refresh happens but that
// it follows the command or value change that caused it.
class TestDialog : public ModalDialogPane {
public:
    explicit TestDialog(Log& log) : log_(log) {}
    void OnCommand(int32_t index, int32_t part) override {
        log_.push_back("cmd " + std::to_string(index) + " " + std::to_string(part));
    }
    void OnValueChanged(int32_t index, int32_t o, int32_t n, bool isFinal) override {
        log_.push_back("vc " + std::to_string(index) + " " + std::to_string(o) + ">" + std::to_string(n) +
                       (isFinal ? " final" : ""));
    }
    void UpdateControls() override { log_.push_back("upd"); }

private:
    Log& log_;
};

class DialogTest : public ControlFixture {
protected:
    // The hook is static and replaces the real wait, so a test can see which button is down at
    // that very moment. It captures this fixture, so the destructor has to clear it.
    DialogTest() {
        ModalDialogPane::SetPause([this](uint32_t ms) {
            log.push_back("pause " + std::to_string(ms) + " pressed " + std::to_string(PressedDuringPause()));
        });
    }
    ~DialogTest() override {
        if (d) d->Unregister();
        ModalDialogPane::SetPause(nullptr);
    }
    // Pressed state is a part number, with -1 for none, so 0 means that part 0 is held down.
    // Returns the lowest such index, or -1 if there is none.
    int32_t PressedDuringPause() {
        for (int32_t i = 0; i < d->GetControlCount(); ++i)
            if (d->GetControl(i)->GetPressed() == 0) return i;
        return -1;
    }
    FakeControl* Add(const std::string& name, bool focusable = true, bool wantsReturn = false) {
        auto* c = new FakeControl(log, name, focusable, wantsReturn);
        d->AddControl(c);
        return c;
    }
    // Registering itself logs an "upd"; clearing afterwards lets each test start from an empty
    // log.
    void Show() {
        Rect r{50, 50, 250, 250};
        d->Register(&r, nullptr, nullptr, 2);
        log.clear();
    }
    // Calls the dialog's handler directly, so the result does not depend on whether its input
    // flags accept keys.
    bool Key(uint8_t key, uint8_t modifiers = 0, uint8_t kind = EventKind::KeyDown) {
        Event e(kind);
        e.key = key;
        e.modifiers = modifiers;
        return d->OnKeyEvent(&e);
    }
    bool AcceptsKeys() const { return (d->GetInputFlags() & InputClass::Key) != 0; }

    Log log;
    // Declared after the log, so it is destroyed first, while the references to the log held by it
    // and its controls are still valid.
    std::unique_ptr<TestDialog> d = std::make_unique<TestDialog>(log);
};

TEST_F(DialogTest, NotificationsBecomeCommandsAndValueChanges) {
    FakeControl* a = Add("a");
    FakeControl* b = Add("b");
    Show();
    // The second control is clicked first to show that the number in a command is the position in
    // the dialog: b gives "cmd 1 0".
    b->Click(0);
    // Part -1 leaves no trace in the expected log, neither a command nor an "upd".
    a->Click(-1);
    // The integer flag reaches the dialog as a bool: -1 is logged as final, and the 0 below is
    // not.
    b->Change(3, 5, -1);
    a->Change(1, 2, 0);
    EXPECT_EQ(log, (Log{"cmd 1 0", "upd", "vc 1 3>5 final", "upd", "vc 0 1>2", "upd"}));

    // A control taken out of the dialog is no longer heard; later indices shift down.
    d->RemoveControl(0, false);
    // Removal with false leaves the control alive and its deletion to the caller; it must survive
    // to be clicked and looked up below.
    std::unique_ptr<FakeControl> removed(a);
    log.clear();
    removed->Click(0);
    b->Click(2);
    EXPECT_EQ(log, (Log{"cmd 0 2", "upd"}));
    EXPECT_EQ(d->FindControl(removed.get()), -1);
    // One control is left, so index 1 is just past the end; both out-of-range sides give null.
    EXPECT_EQ(d->GetControl(1), nullptr);
    EXPECT_EQ(d->GetControl(-1), nullptr);
}

TEST_F(DialogTest, RegisteringRefreshesAndAddsControlsAsChildrenWithoutKeys) {
    FakeControl* a = Add("a");
    Rect r{50, 50, 250, 250};
    // Registers without Show, which would clear the very "upd" checked next.
    d->Register(&r, nullptr, nullptr, 2);
    EXPECT_EQ(log.front(), "upd");
    EXPECT_EQ(panes.GetParentPane(a), d.get());
    EXPECT_EQ(a->GetInputFlags() & InputClass::Key, 0u);
    // A control added after registration must be attached at once and lose its key flag just as
    // the earlier one did.
    FakeControl* late = Add("late");
    EXPECT_EQ(panes.GetParentPane(late), d.get());
    EXPECT_EQ(late->GetInputFlags() & InputClass::Key, 0u);
}

TEST_F(DialogTest, EnterGoesToAFocusedControlThatWantsReturnElsePressesTheDefault) {
    FakeControl* multi = Add("multi", true, true);
    Add("single");
    Add("ok");
    d->SetDefaultButton(2);
    Show();
    d->SetFocusControl(0);
    log.clear();
    EXPECT_TRUE(Key(ModalDialogPane::kReturn));
    EXPECT_EQ(log, (Log{"multi key 13", "upd"}));

    multi->Disable();  // a disabled control does not take Return
    log.clear();
    Key(ModalDialogPane::kReturn);
    // The order matters: the button is pressed, the pause runs while it is down, then the command
    // and the refresh follow. The next check shows it released again.
    EXPECT_EQ(log, (Log{"pause 133 pressed 2", "cmd 2 0", "upd"}));
    EXPECT_EQ(d->GetControl(2)->GetPressed(), -1);

    // This control is enabled but does not want Return, so Return still presses the default
    // button, while the 'A' below reaches it.
    d->SetFocusControl(1);
    log.clear();
    Key(ModalDialogPane::kReturn);
    EXPECT_EQ(log, (Log{"pause 133 pressed 2", "cmd 2 0", "upd"}));
    log.clear();
    Key('A');
    EXPECT_EQ(log, (Log{"single key 65", "upd"}));
}

TEST_F(DialogTest, EscPressesTheCancelButtonOnlyWhileEnabledAndKeyDownsAreAlwaysTaken) {
    Add("ok");
    FakeControl* cancel = Add("cancel");
    d->SetCancelButton(1);
    Show();
    cancel->Disable();
    // With the cancel button disabled the key is still consumed, but nothing is pressed or logged.
    EXPECT_TRUE(Key(ModalDialogPane::kEscape));
    EXPECT_TRUE(Key(ModalDialogPane::kReturn));  // no default button
    EXPECT_TRUE(log.empty());
    cancel->Enable();
    Key(ModalDialogPane::kEscape);
    EXPECT_EQ(log, (Log{"pause 133 pressed 1", "cmd 1 0", "upd"}));
    EXPECT_FALSE(Key(ModalDialogPane::kEscape, 0, EventKind::KeyUp));
}

TEST_F(DialogTest, TabCyclesOverFocusableEnabledControlsBothWays) {
    Add("a");
    Add("label", false);
    FakeControl* off = Add("off");
    Add("d");
    off->Disable();
    Show();
    struct Step {
        uint8_t modifiers;
        int32_t focus;
    };
    // From no focus forward to 0, then over 1 (not focusable) and 2 (disabled) to 3, wrapping.
    const Step steps[] = {{0, 0}, {0, 3}, {0, 0}, {Modifier::Shift, 3}, {Modifier::Shift, 0}, {Modifier::Shift, 3}};
    // Each step starts from the focus the previous one left. The first Shift step goes back from
    // 0, wraps to 3, and the next passes over 2 and 1 to 0.
    for (const Step& s : steps) {
        Key(ModalDialogPane::kTab, s.modifiers);
        EXPECT_EQ(d->GetFocusControl(), s.focus);
        EXPECT_NE(d->GetControl(s.focus)->GetInputFlags() & InputClass::Key, 0u);
    }
    // The last step ended on 3, so control 0 must have given up its key flag.
    EXPECT_EQ(d->GetControl(0)->GetInputFlags() & InputClass::Key, 0u);

    // A lone eligible control gets its focus anew.
    auto lone = std::make_unique<TestDialog>(log);
    lone->AddControl(new FakeControl(log, "x"));
    lone->AddControl(new FakeControl(log, "y", false));
    lone->SetFocusControl(0);
    log.clear();
    Event tab(EventKind::KeyDown);
    tab.key = ModalDialogPane::kTab;
    lone->OnKeyEvent(&tab);
    // The search wraps round to the control it began with. No "upd" follows, unlike a key passed
    // to a control.
    EXPECT_EQ(log, (Log{"x blur", "x focus"}));
}

TEST_F(DialogTest, PressingAFocusableControlMovesTheFocus) {
    FakeControl* a = Add("a");
    FakeControl* label = Add("label", false);
    Show();
    label->Down();
    // -1 stands for no focus.
    EXPECT_EQ(d->GetFocusControl(), -1);
    a->Down();
    EXPECT_EQ(d->GetFocusControl(), 0);
    // A locked control keeps the focus where it is, as Tab passes it by.
    FakeControl* locked = Add("locked");
    locked->Disable();
    locked->Down();
    EXPECT_EQ(d->GetFocusControl(), 0);
}

TEST_F(DialogTest, KeysAreAcceptedWithButtonsOrEditingControls) {
    const Color white{255, 255, 255, 255};
    const Color black{0, 0, 0, 255};
    Rect r{0, 0, 100, 20};
    d->AddControl(new StaticTextControlPane(u"label", 1, white, black, &r, 0, 0, 0, 1));
    d->AddControl(new ButtonControlPane(u"OK", &r));
    Show();
    // Neither a label nor a button without a role makes the dialog accept keys.
    EXPECT_FALSE(AcceptsKeys());
    d->SetCancelButton(1);
    EXPECT_TRUE(AcceptsKeys());
    d->SetCancelButton(-1);
    EXPECT_FALSE(AcceptsKeys());
    d->SetDefaultButton(1);
    EXPECT_TRUE(AcceptsKeys());
    // The default role also marks the button itself, and clearing it with -1 must remove the mark.
    EXPECT_NE(static_cast<ButtonControlPane*>(d->GetControl(1))->GetDefault(), 0u);
    d->SetDefaultButton(-1);
    EXPECT_EQ(static_cast<ButtonControlPane*>(d->GetControl(1))->GetDefault(), 0u);

    auto editing = std::make_unique<TestDialog>(log);
    // An editing control is enough on its own, with no default or cancel button set.
    editing->AddControl(new TextEditControlPane(u"", 1, white, black, &r, 0, 0, 1, 1));
    Rect at{0, 0, 50, 50};
    editing->Register(&at, nullptr, nullptr, 2);
    EXPECT_NE(editing->GetInputFlags() & InputClass::Key, 0u);
    editing->Unregister();
}

TEST_F(DialogTest, ClosingAModalDialogHandsModalityBack) {
    Show();
    EXPECT_EQ(panes.TopModal(), d.get());
    auto second = std::make_unique<TestDialog>(log);
    Rect r{0, 0, 50, 50};
    second->Register(&r, nullptr, nullptr, 2);
    EXPECT_EQ(panes.TopModal(), second.get());
    second->Close();
    // Keeping ownership here would delete the dialog a second time.
    second.release();  // the bin deletes it on the next frame
    EXPECT_EQ(panes.TopModal(), d.get());
}

}  // namespace
