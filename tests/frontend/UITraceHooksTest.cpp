// The UI trace's lines from the places that make them: dialogs built, shown, hidden, slid and
// closed through the skin manager, alerts named by their string number or their text, and the
// control a modal dialog gives the keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/UITrace.h"
#include "frontend/StipulationDialog.h"
#include "tests/frontend/FrontEndFixture.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/DialogPane.h"

namespace {

using frontendtest::FrontEndFixture;
using TextLines = std::vector<std::string>;

class UITraceHooksTest : public FrontEndFixture {
protected:
    UITraceHooksTest() {
        UITrace::Enable(true);
        UITrace::Take();
    }
    ~UITraceHooksTest() override { UITrace::Enable(false); }
};

TEST_F(UITraceHooksTest, DialogsAreTracedByKindWhenBuiltShownHiddenSlidAndClosed) {
    auto* first = new StipulationDialog(u"terms");
    EXPECT_EQ(UITrace::Take(), (TextLines{"build 28", "ready 28"}));
    skins->ShowDialog(28, false);
    skins->ShowDialog(28, true);
    skins->SlideDialog(28, 0, false, 2);
    skins->SlideDialog(28, 1, true, 2);
    EXPECT_EQ(UITrace::Take(), (TextLines{"close 28", "show 28", "close 28", "show 28"}));
    // Detaching without closing leaves the dialog on the screen; closing is traced.
    skins->DetachDialog(28, false);
    EXPECT_EQ(UITrace::Take(), TextLines{});
    skins->ShowDialog(28, true);  // no dialog of the kind any more
    EXPECT_EQ(UITrace::Take(), TextLines{});
    auto* terms = new StipulationDialog(u"terms");
    skins->DetachDialog(28, true);
    EXPECT_EQ(UITrace::Take(), (TextLines{"build 28", "ready 28", "close 28"}));
    EXPECT_FALSE(terms->IsRegistered());
    first->Close();
}

TEST_F(UITraceHooksTest, AlertsAreNamedByTheirStringNumberOrByTheirText) {
    const std::u16string copy = strings->GetString(6);
    ASSERT_FALSE(copy.empty());
    std::vector<Pane*> alerts{
        new AlertPane(strings->GetString(6), nullptr, 0, -1, nullptr),
        new AlertPane(copy.c_str(), nullptr, 0, 1, nullptr),
        new AlertPane(u"Wrong password for \u00e9mile", nullptr, 0, -1, nullptr),
        new AlertPane(u"", nullptr, 0, -1, nullptr),
        new ThreeItemsAlertPane(strings->GetString(8), nullptr, 0, 1, 2, nullptr),
        new ThreeItemsAlertPane(u"Full version 2.0", nullptr, 0, 1, 2, nullptr),
    };
    EXPECT_EQ(UITrace::Take(), (TextLines{"alert S6", "alert S6", "alert TWrong password for \xc3\xa9mile", "alert T",
                                      "alert S8", "alert TFull version 2.0"}));
    for (Pane* alert : alerts) alert->Close();

    // Off, nothing is recorded.
    UITrace::Enable(false);
    (new AlertPane(strings->GetString(6), nullptr, 0, -1, nullptr))->Close();
    UITrace::Enable(true);
    EXPECT_EQ(UITrace::Take(), TextLines{});
}

TEST_F(UITraceHooksTest, TheControlThatGetsTheKeyboardIsTracedByItsClass) {
    ModalDialogPane dialog;
    skins->BuildDialog(1, &dialog, nullptr, nullptr);  // the login layout: edits and buttons
    UITrace::Take();
    dialog.SetFocusControl(2);
    dialog.SetFocusControl(4);
    dialog.SetFocusControl(-1);
    EXPECT_EQ(UITrace::Take(), (TextLines{"focus TextEditControlPane", "focus ButtonControlPane"}));
    skins->DetachDialog(1, false);
    dialog.Unregister();
}

}  // namespace
