// Script dialogs: the defaults of the default and cancel controls, handlers, names and order,
// disposal, misuse and the switches that let input pass, all through the pane manager.
#include <gtest/gtest.h>

#include "app/Event.h"
#include "app/UITrace.h"
#include "script/S_Control.h"
#include "script/S_Dialog.h"
#include "script/ScriptContainerPane.h"
#include "tests/script/DialogRig.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "ui/controls/ControlPane.h"
#include "ui/dialogs/SkinMan.h"

namespace scripttest {
namespace {

using Lines = std::vector<std::string>;

class ScriptDialog : public DialogRig {
protected:
    // Switches on one variant of a test script by setting the key to "1". Start takes the params
    // by pointer, so callers keep the returned value in a local.
    ScriptRunner::Params With(const std::u16string& key) {
        ScriptRunner::Params params;
        params.SetValue(key, u"1");
        return params;
    }
};

TEST_F(ScriptDialog, DefaultButtonWaitsForTheFieldThenEnterSendsOneReply) {
    ScriptRunner* runner = Start("dlg");
    S_Dialog* dialog = FirstDialog(runner);
    ASSERT_NE(dialog, nullptr);
    // Taking the trace here leaves only the closing line for the second take below.
    EXPECT_EQ(TakeDialogTrace(), Lines{"script dialog dlg registered"});
    EXPECT_TRUE(dialog->IsRegistered());
    EXPECT_TRUE(panes.IsTopModal(dialog));
    ControlPane* b = ControlNamed(dialog, u"B");
    EXPECT_FALSE(b->IsEnabled());
    // Return is pressed while B is still disabled: it must neither send a reply nor close the
    // dialog, or the typing that follows would have no field to reach.
    Key(ModalDialogPane::kReturn);
    EXPECT_TRUE(TakeSent().empty());
    Type(u"hi \"you\"");
    EXPECT_TRUE(b->IsEnabled());
    Key(ModalDialogPane::kReturn);
    EXPECT_EQ(TakeSent(), Lines{"reply dlg 7 A=hi \"you\""});
    EXPECT_FALSE(dialog->IsRegistered());
    EXPECT_FALSE(panes.IsTopModal(dialog));
    EXPECT_EQ(TakeDialogTrace(), Lines{"script dialog dlg closed"});
    EXPECT_TRUE(runner->IsEnded());
    // The flush destroys what the closed dialog left in the bin. Nothing more may be sent then, so
    // the script answers once, and no runner may stay alive in the host.
    bin.Flush();
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(host.LiveCount(), 0u);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ScriptDialog, AnEmptyStaticTextKeepsTheDefaultButtonDisabled) {
    const ScriptRunner::Params params = With(u"static");
    ScriptRunner* runner = Start("dlg", 7, &params);
    S_Dialog* dialog = FirstDialog(runner);
    ASSERT_NE(dialog, nullptr);
    // In the plain variant typed text is enough to enable B. Here the field is filled as well, so
    // only the empty static text can be what holds the button back.
    Type(u"x");
    EXPECT_FALSE(ControlNamed(dialog, u"B")->IsEnabled());
    Key(ModalDialogPane::kReturn);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(dialog->IsRegistered());
}

TEST_F(ScriptDialog, EscEndsWithoutAReply) {
    ScriptRunner* runner = Start("dlg");
    S_Dialog* dialog = FirstDialog(runner);
    Type(u"typed");
    Key(ModalDialogPane::kEscape);
    // Esc sends an "end" line in place of a reply. The check after the flush shows that tearing
    // the runner down does not send a second one.
    EXPECT_EQ(TakeSent(), Lines{"end dlg 7"});
    EXPECT_FALSE(dialog->IsRegistered());
    bin.Flush();
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(host.LiveCount(), 0u);
}

TEST_F(ScriptDialog, ClickHandlers) {
    // Each row gives a script, an optional switch and the state expected after one click on B.
    // Disposed and ended are separate because either can happen without the other: the first row
    // disposes of the dialog and leaves the script running, the third ends the script and leaves
    // the dialog registered.
    struct Case {
        const char* script;
        const char16_t* param;
        Lines sent;
        bool disposed;
        bool ended;
    } cases[] = {
        // The handler replies with the name and disposes of the dialog; the script goes on.
        {"dlg-click", nullptr, {"reply dlg-click 7 clicked=B"}, true, false},
        // The handler hands the click to the default action.
        {"dlg-click", u"default", {"reply dlg-click 7 A=go"}, true, true},
        // "Dispose" names the global function, which ends the script; the dialog stays until then.
        {"dlg-global", nullptr, {"end dlg-global 7"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + (c.param ? " default" : ""));
        const ScriptRunner::Params params = c.param ? With(c.param) : ScriptRunner::Params();
        ScriptRunner* runner = Start(c.script, 7, &params);
        S_Dialog* dialog = FirstDialog(runner);
        ASSERT_NE(dialog, nullptr);
        // The text enables B, which would otherwise ignore the click, and is what the default
        // action sends back as A=go.
        Type(u"go");
        ClickPane(ControlNamed(dialog, u"B"));
        EXPECT_EQ(TakeSent(), c.sent);
        EXPECT_EQ(dialog->IsDisposed(), c.disposed);
        EXPECT_EQ(dialog->IsRegistered(), !c.disposed);
        EXPECT_EQ(runner->IsEnded(), c.ended);
        EXPECT_TRUE(TakeErrors().empty());
        // The rows share one rig, so each leaves it empty. The first row's runner has not ended by
        // itself, and whatever emptying the host sends is taken here so that it cannot show up in
        // the next row's sent lines.
        host.Empty();
        bin.Flush();
        TakeSent();
    }
}

TEST_F(ScriptDialog, NamesAndOrder) {
    ScriptRunner* runner = Start("order");
    EXPECT_EQ(TakeSent(), Lines{"reply order 7 long=true unknown=true"});
    S_Dialog* dialog = FirstDialog(runner);
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::u16string> names = dialog->GetControlNames();
    // An ASSERT, because the lines below index the vector up to 2.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], u"P");
    EXPECT_EQ(names[1], u"Q");
    EXPECT_EQ(names[2], std::u16string(255, u'x'));
    // With no default button chosen the index is -1, which cannot be mistaken for the control at
    // index 0.
    EXPECT_EQ(dialog->GetDefaultButton(), -1);
    // The prepended pane is index 0 and is drawn beneath: its click carries its own name.
    ClickPane(dialog->GetControl(0));
    // The second click works because the first one's handler only replies and leaves the dialog
    // registered. Its reply must carry the 255 characters uncut.
    ClickPane(dialog->GetControl(2));
    EXPECT_EQ(TakeSent(), (Lines{"reply order 7 clicked=P", "reply order 7 clicked=" + std::string(255, 'x')}));
}

TEST_F(ScriptDialog, ControlsRemovedFromOneDialogServeAnother) {
    const ScriptRunner::Params params = With(u"move");
    ScriptRunner* runner = Start("order", 7, &params);
    EXPECT_EQ(TakeSent(), Lines{"reply order 7 long=true moved=true unknown=true"});
    bin.Flush();  // the first dialog, disposed of, goes
    const std::vector<S_Dialog*> dialogs = ObjectsOf<S_Dialog>(runner);
    ASSERT_EQ(dialogs.size(), 1u);
    // The controls outlive the dialog they were first in: after the flush each still has its pane,
    // and its holder is the one dialog left. A pane destroyed along with the old dialog would show
    // here as null.
    for (const S_Control* control : ObjectsOf<S_Control>(runner)) {
        ASSERT_NE(control->GetPane(), nullptr);
        EXPECT_EQ(control->GetHolder(), dialogs[0]);
    }
    ClickPane(ControlNamed(dialogs[0], u"P2"));
    EXPECT_EQ(TakeSent(), Lines{"reply order 7 clicked=P2"});
}

TEST_F(ScriptDialog, ADisposedDialogAndItsControlsAreGoneAtOnce) {
    ScriptRunner* runner = Start("misuse");
    // Four steps give three errors. Disposing twice is accepted while the dialog still waits in
    // the bin; each of the other three adds one error, in the order of this list, which the
    // indexes below rely on.
    for (const char16_t* step : {u"DisposeTwice", u"UseDisposed", u"UseDisposedControl", u"ReadWriteOnly"}) {
        skRValueArray args;
        skRValue result;
        runner->method(step, args, result);
    }
    Lines errors;
    Lines dialogLines;
    // Errors and dialog lines share one trace and taking empties it, so a single take is split in
    // two. The dialog lines then show that the second disposal did not close the dialog again.
    for (std::string& line : UITrace::Take())
        (line.rfind("script error ", 0) == 0 ? errors : dialogLines).push_back(std::move(line));
    EXPECT_EQ(dialogLines, (Lines{"script dialog misuse registered", "script dialog misuse closed"}));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("UseDisposed"), std::string::npos);
    EXPECT_NE(errors[0].find("disposed"), std::string::npos);
    EXPECT_NE(errors[1].find("gone"), std::string::npos);
    EXPECT_NE(errors[2].find("ReadWriteOnly"), std::string::npos);
    // After the bin's flush the kit's weak references answer for the dialog and its panes.
    bin.Flush();
    for (const char16_t* step : {u"DisposeTwice", u"UseDisposed", u"UseDisposedControl"}) {
        skRValueArray args;
        skRValue result;
        // Once the flush has destroyed the dialog, the second disposal fails too: all three calls
        // return false and each leaves one error, where DisposeTwice left none before.
        EXPECT_FALSE(runner->method(step, args, result));
    }
    EXPECT_EQ(TakeErrors().size(), 3u);
}

TEST_F(ScriptDialog, MisuseKeepsOneEntryPerDialog) {
    ScriptRunner* runner = Start("misuse");
    const std::vector<S_Dialog*> dialogs = ObjectsOf<S_Dialog>(runner);
    ASSERT_EQ(dialogs.size(), 2u);
    S_Dialog* d = dialogs[0];
    S_Dialog* e = dialogs[1];
    // Objects come in the order made, so index 0 is the first container; the second is fetched
    // further down as index 1.
    auto* k = static_cast<S_DialogContainer*>(ObjectsOf<S_DialogContainer>(runner)[0]);
    auto* b = ObjectsOf<S_TextButton>(runner)[0];
    // Run after every step. The dialogs are looked up afresh each time, and each must have a modal
    // entry exactly when it counts as registered. The errors must be empty as well, so these
    // misuses are absorbed without a script error.
    const auto sound = [&](const char* step) {
        SCOPED_TRACE(step);
        for (const S_Dialog* dialog : ObjectsOf<S_Dialog>(runner)) {
            EXPECT_LE(LayerNodes(dialog), 1);
            EXPECT_LE(ModalEntries(dialog), 1);
            EXPECT_EQ(ModalEntries(dialog), dialog->IsRegistered() ? 1 : 0);
        }
        EXPECT_TRUE(TakeErrors().empty());
    };
    // The call's outcome is not looked at; a step is judged by the state it leaves behind.
    const auto run = [&](const char16_t* step) {
        skRValueArray args;
        skRValue result;
        runner->method(step, args, result);
    };
    run(u"RegisterTwice");
    sound("register twice");
    Rect at;
    d->GetParentRect(&at);
    EXPECT_EQ(at.left, 20);
    run(u"SetRegistered");
    sound("set a registered dialog");
    // The link is kept on both sides, the container's dialog and the pane's parent, and the two
    // must change together. Registering the dialog by itself afterwards has to clear both.
    EXPECT_EQ(k->GetDialog(), d);
    EXPECT_EQ(panes.GetParentPane(d), k->GetPane());
    run(u"RegisterFromContainer");
    sound("register from a container");
    EXPECT_EQ(k->GetDialog(), nullptr);
    EXPECT_EQ(panes.GetParentPane(d), nullptr);
    run(u"SetIntoOwnHolder");
    sound("a dialog into its own container");
    // The request is turned down and leaves both links clear; otherwise the dialog and the
    // container would each hold the other.
    EXPECT_EQ(k->GetDialog(), nullptr);
    EXPECT_EQ(panes.GetParentPane(e), nullptr);
    run(u"AppendTwice");
    sound("a control in two dialogs");
    // The control b may stand in one list only, and its holder must name that same dialog.
    EXPECT_EQ(d->GetControlNames(), std::vector<std::u16string>{u"b"});
    EXPECT_EQ(e->GetControlNames(), std::vector<std::u16string>{u"k"});
    EXPECT_EQ(b->GetHolder(), d);
    run(u"MoveBetweenContainers");
    sound("from one container to another");
    auto* k2 = ObjectsOf<S_DialogContainer>(runner)[1];
    EXPECT_EQ(k->GetDialog(), nullptr);
    EXPECT_EQ(k2->GetDialog(), d);
    // The container's dialog is disposed of: it leaves the container at once.
    run(u"DisposeTwice");
    sound("disposed of");
    EXPECT_EQ(k2->GetDialog(), nullptr);
    bin.Flush();
    EXPECT_EQ(ObjectsOf<S_Dialog>(runner).size(), 2u);
}

TEST_F(ScriptDialog, MouseToTheNextModalPane) {
    // A modal pane below the script dialog that takes every mouse event.
    struct Below : Pane {
        int clicks = 0;
        bool OnMouseEvent(Event* event) override {
            // A click is a press and a release; counting presses alone makes one click count as 1.
            clicks += event->kind == EventKind::LeftButtonDown ? 1 : 0;
            return true;
        }
    } below;
    const Rect screen{0, 0, 600, 800};
    below.Register(&screen, nullptr, nullptr, 2);
    // Pushed before the script starts, so the script's dialog lands above it on the modal stack.
    panes.PushModal(&below);
    const ScriptRunner::Params params = With(u"mouse");
    ScriptRunner* runner = Start("passthrough", 7, &params);
    S_Dialog* dialog = FirstDialog(runner);
    Click(500, 100);
    EXPECT_EQ(below.clicks, 1);
    // Passing the event down must not change the stack: the dialog is still on top, and with one
    // entry, not a second one from being put back.
    EXPECT_TRUE(panes.IsTopModal(dialog));
    EXPECT_EQ(ModalEntries(dialog), 1);
    // Its own button still works: the event reaches it through the routing again.
    ClickPane(ControlNamed(dialog, u"B"));
    EXPECT_EQ(TakeSent(), Lines{"reply passthrough 7 clicked=B"});
    EXPECT_TRUE(panes.IsTopModal(dialog));
    host.Empty();
    // The pane is a local of this test, so its modal entry is removed before it goes out of scope.
    panes.RemoveModal(&below);
}

TEST_F(ScriptDialog, AHandlerDisposesOfTheDialogWhileTheEventIsRoutedBelow) {
    const ScriptRunner::Params params = With(u"mouse");
    ScriptRunner* runner = MakeRunner(
        u"<script><function name='Main' params='p'><![CDATA["
        u"d = CreateDialog(); d.AppendControl(CreateTextButton(0, 0, 100, 30, \"OK\"), \"B\");"
        u"d.onControlClick = \"Gone\"; d.handleMouseToNextModal = true; d.Register(300, 20, 400, 50);"
        u"]]></function><function name='Gone' params='d, n'>d.Dispose();</function></script>");
    runner->CallMain(&params);
    S_Dialog* dialog = FirstDialog(runner);
    ClickPane(ControlNamed(dialog, u"B"));
    // The dialog can still be read after its disposal because the bin has not been flushed. The
    // zero modal entries below show that routing did not put it back once its handler had disposed
    // of it.
    EXPECT_TRUE(dialog->IsDisposed());
    EXPECT_FALSE(dialog->IsRegistered());
    EXPECT_EQ(ModalEntries(dialog), 0);
    EXPECT_TRUE(TakeErrors().empty());
    // The handler disposes of the dialog without ending the script, so the runner is ended by
    // hand.
    runner->End();
}

// Positions past 16-bit coordinates are held to them: a control placed at the far end of the
// integers, in a dialog placed further on, is drawn without its placing overflowing.
TEST_F(ScriptDialog, PositionsFromAScriptAreHeldTo16BitCoordinates) {
    // The button's numbers are left, top, right and bottom. Three of them lie beyond even 32 bits,
    // and the right edge is set again after the control has joined the dialog, so both creation
    // and later assignment are covered.
    ScriptRunner* runner = MakeRunner(
        u"<script><function name='Main' params='p'><![CDATA["
        u"d = CreateDialog(); b = CreateTextButton(-5000000000, 0, 100, 3000000000000, \"OK\");"
        u"d.AppendControl(b, \"B\"); b.right = 99999999999; d.Register(300, 20, 400, 50);"
        u"]]></function></script>");
    runner->CallMain(nullptr);
    S_Dialog* dialog = FirstDialog(runner);
    ASSERT_NE(dialog, nullptr);
    Rect placed;
    ControlNamed(dialog, u"B")->GetParentRect(&placed);
    // Rect lists top, left, bottom, right: top 0 is kept, left -5000000000 becomes -32768, and
    // bottom 3000000000000 and right 99999999999 both become 32767.
    EXPECT_EQ(placed, (Rect{0, -32768, 32767, 32767}));
    panes.DrawLayers();
    EXPECT_TRUE(TakeErrors().empty());
    runner->End();
}

TEST_F(ScriptDialog, KeysToTheNextModalPane) {
    struct Below : Pane {
        int keys = 0;
        bool OnKeyEvent(Event*) override {
            // Key sends a key-down and no release, so no filter on the kind is needed for one key
            // to count as 1.
            ++keys;
            return true;
        }
    } below;
    const Rect screen{0, 0, 600, 800};
    below.Register(&screen, nullptr, nullptr, 2);
    panes.PushModal(&below);
    const ScriptRunner::Params params = With(u"key");
    ScriptRunner* runner = Start("passthrough", 7, &params);
    S_Dialog* dialog = FirstDialog(runner);
    Key('A');
    EXPECT_EQ(below.keys, 1);
    EXPECT_TRUE(panes.IsTopModal(dialog));
    host.Empty();
    panes.RemoveModal(&below);
}

TEST_F(ScriptDialog, MouseToTheInventory) {
    // Without an inventory dialog the switch acts as off: the dialog's button takes the click.
    const ScriptRunner::Params params = With(u"inventory");
    {
        ScriptRunner* runner = Start("passthrough", 7, &params);
        ClickPane(ControlNamed(FirstDialog(runner), u"B"));
        EXPECT_EQ(TakeSent(), Lines{"reply passthrough 7 clicked=B"});
        // The first runner's dialog is cleared away before the second part, which starts the same
        // script again with an inventory present.
        host.Empty();
        bin.Flush();
    }
    // A stand-in for the inventory dialog (kind 4) that counts the mouse events it is offered.
    struct Inventory : ModelessDialogPane {
        std::vector<uint8_t> seen;
        bool OnMouseEvent(Event* event) override {
            seen.push_back(event->kind);
            return true;
        }
    };
    // Declared before the skin manager, so the folder with the skin file is removed only after the
    // manager is destroyed.
    testsupport::TempDir dir;
    testsupport::WriteDefaultSkin(dir.Join("Default.skn"));
    SkinMan skins(dir.WJoin("Default.skn"), u"");
    auto* holder = skins.CreateHolder(skins.GetDialogEntry(S_Dialog::kInventoryKind).holder, 0);
    const Rect whole{0, 0, 600, 800};
    holder->Register(&whole, nullptr, nullptr, 1);
    auto* inventory = new Inventory();
    skins.BuildDialog(S_Dialog::kInventoryKind, inventory, nullptr, nullptr);
    ASSERT_EQ(skins.GetDialog(S_Dialog::kInventoryKind), inventory);
    // Its place without its controls: the click goes to the stand-in itself.
    while (inventory->GetControlCount() > 0) inventory->RemoveControl(0, true);
    Point at;
    panes.GetAbsolutePosition(&at, inventory);
    const Rect& area = inventory->GetRect();
    const int32_t y = at.y + (area.top + area.bottom) / 2;
    const int32_t x = at.x + (area.left + area.right) / 2;

    ScriptRunner* runner = Start("passthrough", 8, &params);
    S_Dialog* dialog = FirstDialog(runner);
    // A right click anywhere is swallowed, and so is a left click below the inventory; a left
    // click on the inventory reaches it.
    ASSERT_LT(at.y + area.bottom, 599);
    Mouse(EventKind::RightButtonDown, y, x);
    // The assertion above keeps this click on the screen: an inventory ending at 598 puts it at
    // 599, the last of 600 rows.
    Click(at.y + area.bottom + 1, x);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(inventory->seen.empty());
    Click(y, x);
    EXPECT_EQ(inventory->seen, (std::vector<uint8_t>{EventKind::LeftButtonDown, EventKind::LeftButtonUp}));
    EXPECT_TRUE(panes.IsTopModal(dialog));
    EXPECT_EQ(ModalEntries(inventory), 0);
    host.Empty();
    delete inventory;
    delete holder;
}

}  // namespace
}  // namespace scripttest
