// The terms dialog: the text it keeps and shows, its buttons and keys, what agreeing opens in
// each language, and the agree animation's timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/StipulationDialog.h"
#include "tests/frontend/FrontEndFixture.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/dialogs/Holder.h"
#include "ui/text/TextEditPane.h"

namespace {

using frontendtest::FrontEndFixture;

using frontendtest::kEscape;
using frontendtest::kReturn;

// The tests build the real dialog on the heap and find it again through the skins, which list it
// under its kind as soon as it is constructed. Steps it opens are read from the recorded list, and
// keys and time are fed in by the fixture.
class StipulationDialogTest : public FrontEndFixture {
protected:
    // The terms sit in an edit pane inside a scrollable host, so reaching them takes two hops.
    // Both casts are unchecked: the control must really be such a host, and a missing control
    // gives null.
    TextEditPane* TextPane(StipulationDialog& dialog) {
        auto* host = static_cast<ScrollableControlPane*>(dialog.GetControl(StipulationDialog::kTextControl));
        return host ? static_cast<TextEditPane*>(host->GetPane()) : nullptr;
    }
};

TEST_F(StipulationDialogTest, KeepsItsOwnCopyOfAtMost65535CharactersAndShowsItReadOnly) {
    std::u16string text = u"Rule one.\rRule two.";
    auto* dialog = new StipulationDialog(text.c_str());
    // Changing the caller's buffer after construction shows that the dialog made a copy and does
    // not keep the pointer.
    text[0] = u'X';
    EXPECT_EQ(std::u16string(dialog->GetText()), u"Rule one.\rRule two.");
    TextEditPane* pane = TextPane(*dialog);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetText(), u"Rule one.\rRule two.");
    EXPECT_EQ(pane->GetScrollPosFromContent(0), 0);
    // The player cannot type into it.
    Key(EventKind::KeyDown, 'A');
    EXPECT_EQ(pane->GetText(), u"Rule one.\rRule two.");
    EXPECT_EQ(skins->GetDialog(StipulationDialog::kKind), dialog);
    ASSERT_NE(skins->GetHolder(StipulationDialog::kHolder), nullptr);
    EXPECT_TRUE(skins->GetHolder(StipulationDialog::kHolder)->IsRegistered());
    EXPECT_FALSE(dialog->GetControl(StipulationDialog::kAnimation)->IsShown());
    EXPECT_EQ(dialog->GetDefaultButton(), StipulationDialog::kAgreeButton);
    // The dialogs share one kind, so each is detached before the next is built.
    skins->DetachDialog(StipulationDialog::kKind, true);

    struct Case {
        size_t length;
        size_t kept;
    };
    // The limit itself is kept whole; ten characters more are cut back to the limit.
    for (const Case c : {Case{StipulationDialog::kMaxText, StipulationDialog::kMaxText},
                         Case{StipulationDialog::kMaxText + 10, StipulationDialog::kMaxText}}) {
        const std::u16string longText(c.length, u'a');
        auto* big = new StipulationDialog(longText.c_str());
        EXPECT_EQ(std::u16string(big->GetText()).size(), c.kept);
        skins->DetachDialog(StipulationDialog::kKind, true);
    }
    // A null text is accepted and reads back as an empty string.
    auto* none = new StipulationDialog(nullptr);
    EXPECT_EQ(std::u16string(none->GetText()), u"");
}

TEST_F(StipulationDialogTest, EnterAgreesAndOpensTheNextStepOfTheLanguageEscDoesNothing) {
    struct Case {
        int language;
        FrontStep next;
        int32_t video;
        int32_t direct;
        int32_t newAccount;
    };
    // Languages 0 to 2 go to the intro with its video flag set, while language 3 goes straight to
    // the main menu.
    for (const Case c : {Case{0, FrontStep::Intro, 1, 0, 0}, Case{1, FrontStep::Intro, 1, 0, 0},
                         Case{2, FrontStep::Intro, 1, 0, 0}, Case{3, FrontStep::MainMenu, 0, 1, 0}}) {
        SCOPED_TRACE(c.language);
        UseLanguage(c.language);
        // The recorded steps pile up across the cases, and the count of one below must cover this
        // language alone.
        steps.clear();
        auto* dialog = new StipulationDialog(u"terms");
        // Esc is reported as handled although it opens nothing and leaves the dialog standing.
        EXPECT_TRUE(Key(EventKind::KeyDown, kEscape));
        EXPECT_TRUE(steps.empty());
        EXPECT_TRUE(dialog->IsRegistered());
        EXPECT_TRUE(Key(EventKind::KeyDown, kReturn));
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].step, c.next);
        // Only the fields that belong to the opened step are compared; the zeros in the other
        // columns are fillers.
        if (c.next == FrontStep::Intro) {
            EXPECT_EQ(steps[0].video, c.video);
        }
        if (c.next == FrontStep::MainMenu) {
            EXPECT_EQ(steps[0].direct, c.direct);
            EXPECT_EQ(steps[0].newAccount, c.newAccount);
        }
        // This still reads the closed dialog, so the object has to outlive its own closing up to
        // here; keep the check ahead of the Frame call.
        EXPECT_FALSE(dialog->IsRegistered());
        EXPECT_EQ(skins->GetDialog(StipulationDialog::kKind), nullptr);
        EXPECT_EQ(skins->GetHolder(StipulationDialog::kHolder), nullptr);
        EXPECT_FALSE(app.IsQuitting());
        Frame();
    }
}

TEST_F(StipulationDialogTest, RefusingClosesTheDialogAndEndsTheProgram) {
    auto* dialog = new StipulationDialog(u"terms");
    // The command is sent directly, without a click. Refusing must set the quit flag and record no
    // next step.
    dialog->OnCommand(StipulationDialog::kRefuseButton, 0);
    EXPECT_TRUE(app.IsQuitting());
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(skins->GetDialog(StipulationDialog::kKind), nullptr);
    EXPECT_EQ(skins->GetHolder(StipulationDialog::kHolder), nullptr);
}

TEST_F(StipulationDialogTest, TheAgreeAnimationRunsHalfASecondAfterOpeningThenEvery7350Ms) {
    auto* dialog = new StipulationDialog(u"terms");
    auto* animation = static_cast<ImageControlPane*>(dialog->GetControl(StipulationDialog::kAnimation));
    ASSERT_TRUE(animation->IsKindOf(&ImageControlPane::classRecord));
    const int32_t frames = animation->GetFrameCount();
    ASSERT_GT(frames, 1);
    // With fewer frames than steps, the later steps have no frame of their own, which is the case
    // the clamp below covers.
    ASSERT_LT(frames, StipulationDialog::kSteps);
    // Watch in 10 ms steps: when the control is shown, and which frame it shows.
    std::vector<uint32_t> shownAt;
    bool wasShown = false;
    uint32_t t = 0;
    // The state is sampled before the clock advances, so t is the time since opening. 16000 ms
    // takes in the third start at 15200 but not a fourth at 22550.
    for (; t <= 16000; t += 10) {
        const bool shown = animation->IsShown();
        // Only the change from hidden to shown is noted, giving one entry per run.
        if (shown && !wasShown) shownAt.push_back(t);
        if (shown && t >= 500 && t < 1850) {
            // Frame s shows from 500 + 50 (s + 1) ms; frames past the image's count keep the last.
            const int32_t step = static_cast<int32_t>((t - 500) / 50) - 1;
            // At 500 ms the step is -1 and frame 0 is expected; at 550 it is step 0, again frame
            // 0; at 600 frame 1. The first frame therefore stands for 100 ms.
            const int32_t expected = step < 0 ? 0 : std::min(step, frames - 1);
            ASSERT_EQ(animation->GetFrame(), expected) << "at " << t;
        }
        // The last shown sample is 1840 and the first hidden one 1850, so a run lasts 1350 ms.
        if (t == 1840) {
            EXPECT_TRUE(shown);
        }
        if (t == 1850) {
            EXPECT_FALSE(shown);
        }
        wasShown = shown;
        Advance(10);
    }
    // The period counts from start to start, not from the end of a run: 500, 7850, 15200.
    EXPECT_EQ(shownAt, (std::vector<uint32_t>{500, 500 + 7350, 500 + 2 * 7350}));
    skins->DetachDialog(StipulationDialog::kKind, true);
    Frame();
    // The repeating animation must not leave a timer behind once its dialog is gone.
    EXPECT_EQ(panes.GetTimerCount(), 0u);
}

}  // namespace
