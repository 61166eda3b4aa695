// Tooltips: the show and hide timers against the injectable clock, repeated requests, the
// layout at the screen's edges, and that the tooltip takes no event.
#include <gtest/gtest.h>

#include <memory>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/DATFilePool.h"
#include "graphics/FontImageLib.h"
#include "platform/Text.h"
#include "tests/support/HandFont.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestColours.h"
#include "tests/ui/RecordingPane.h"
#include "tests/ui/SpriteRig.h"
#include "tools/worldgen/lib/SpriteContent.h"
#include "ui/core/Cursor.h"
#include "ui/core/PaneMan.h"
#include "ui/core/ToolTip.h"

namespace {

using testsupport::kWhite;

// Runs tooltip requests against a clock that the tests set by hand. Requests made through a pane
// and hide requests take effect at the manager's next tick, while ToolTip::Show displays at once,
// which the layout tests use. The owner pane covers the whole 800 x 600 screen and logs the events
// that reach it.
class ToolTipTest : public ::testing::Test {
protected:
    ToolTipTest() {
        // The face's archive has to be open before the font library is created and picks face 0;
        // likewise the cursor sprite is installed before the cursor is built.
        handfont::OpenFace(archives_, dir_.Join("Font.dat"));
        fonts_ = std::make_unique<FontImageLib>();
        fonts_->SetFace(0);
        manager_.SetClock([this] { return now_; });
        rig_.Install(Cursor::kSpriteSlot, Cursor::kSpriteEntry, worldgen::BuildCursorSprite());
        cursor_ = std::make_unique<Cursor>();
        Rect r;
        owner_.Register(&MakeRect(r, 0, 0, 800, 600), nullptr, nullptr, 2);
    }
    // Runs before the members are destroyed, so the tooltip is gone while the pane manager still
    // exists.
    ~ToolTipTest() override { ToolTip::Hide(); }

    void TickAt(uint32_t now) {
        now_ = now;
        manager_.Tick();
    }
    Rect Shown() {
        Rect r;
        // EXPECT does not stop the test, so the pointer is tested again before it is used; without
        // a tooltip the rectangle comes back unfilled.
        EXPECT_NE(ToolTip::Current(), nullptr);
        if (ToolTip::Current()) ToolTip::Current()->GetParentRect(&r);
        return r;
    }

    testsupport::IsolatedXdg xdg_;
    testsupport::TempDir dir_;
    Application app_{nullptr, u"Zemko", u"Morvai"};
    BlackHole bin_;
    DATFilePool archives_;
    uitest::SpriteRig rig_{800, 600};
    std::unique_ptr<FontImageLib> fonts_;
    PaneMan manager_;
    std::unique_ptr<Cursor> cursor_;
    uitest::Log log_;
    uitest::RecordingPane owner_{log_, "owner"};
    uint32_t now_ = 1000;
};

TEST_F(ToolTipTest, ShownAtTheNextTickAndHidden6000MsAfterTheRequest) {
    owner_.ShowToolTip(3, u"abc", kWhite);
    EXPECT_EQ(ToolTip::Current(), nullptr);
    // The time has not moved since the request: a tick is needed, not a delay.
    TickAt(1000);
    ASSERT_NE(ToolTip::Current(), nullptr);
    EXPECT_EQ(std::u16string(ToolTip::Current()->GetLine(0)), u"abc");
    // The same request again changes nothing: the hide timer keeps running from the first.
    TickAt(3000);
    // Had this restarted the timer, the tooltip would last until 3000 + 6000 = 9000; it still goes
    // at 1000 + 6000 = 7000.
    owner_.ShowToolTip(3, u"abc", kWhite);
    ToolTip* shown = ToolTip::Current();
    TickAt(3001);
    EXPECT_EQ(ToolTip::Current(), shown);
    TickAt(6999);
    EXPECT_NE(ToolTip::Current(), nullptr);
    TickAt(7000);
    EXPECT_EQ(ToolTip::Current(), nullptr);
}

TEST_F(ToolTipTest, ANewTextReplacesTheTooltipAndRestartsTheHideTimer) {
    owner_.ShowToolTip(3, u"abc", kWhite);
    TickAt(1000);
    ToolTip* first = ToolTip::Current();
    TickAt(2000);
    owner_.ShowToolTipEx(3, u"abcd", kWhite, Color{0, 0, 0, 255});
    TickAt(2000);
    ASSERT_NE(ToolTip::Current(), first);
    EXPECT_EQ(std::u16string(ToolTip::Current()->GetLine(0)), u"abcd");
    // The first request's timer would have ended at 7000. The new text was requested at 2000, so
    // its own ends at 8000.
    TickAt(7500);
    EXPECT_NE(ToolTip::Current(), nullptr);
    TickAt(8000);
    EXPECT_EQ(ToolTip::Current(), nullptr);
}

TEST_F(ToolTipTest, HidingWithNothingPendingStillRemovesTheShownTooltip) {
    ToolTip::Show(u"abc", 300, 400, kWhite);
    // This schedules the removal, which the next tick carries out.
    manager_.HideToolTip();
    EXPECT_NE(ToolTip::Current(), nullptr);
    TickAt(1000);
    EXPECT_EQ(ToolTip::Current(), nullptr);
}

TEST_F(ToolTipTest, LaidOutBelowThePointerAndKeptOnScreen) {
    const int32_t h = handfont::kLineHeight;
    const int32_t a = handfont::kLetterAdvance;
    // Below the pointer's image (the arrow is 20 high), 20 wider than the text.
    cursor_->SetMousePosition(Point{100, 300});
    // The top is the pointer's y plus the arrow's height, 100 + 20. The height is one line plus 6.
    ToolTip::Show(u"abc", 100, 300, kWhite);
    EXPECT_EQ(Shown(), (Rect{120, 300, 120 + h + 6, 300 + 3 * a + 20}));
    // Near the right edge it moves left to end at the edge.
    cursor_->SetMousePosition(Point{100, 790});
    // Starting at 790, the padding of 20 alone would pass the edge at 800, so the left side is
    // worked out back from 800.
    ToolTip::Show(u"abc", 100, 790, kWhite);
    EXPECT_EQ(Shown(), (Rect{120, 800 - 3 * a - 20, 120 + h + 6, 800}));
    // Near the bottom it goes above the pointer, its bottom at the mouse.
    cursor_->SetMousePosition(Point{590, 10});
    // Below the pointer it would start at 590 + 20 = 610, off the 600-pixel screen. The CR splits
    // the text into two lines, and the width follows the longer one.
    ToolTip::Show(u"ab\rcd", 590, 10, kWhite);
    EXPECT_EQ(ToolTip::Current()->GetLineCount(), 2);
    EXPECT_EQ(Shown(), (Rect{590 - 2 * h - 6, 10, 590, 10 + 2 * a + 20}));
}

TEST_F(ToolTipTest, LongTextsAreCutToFiveLines) {
    // Seven lines go in, and those after the fifth are dropped.
    ToolTip::Show(u"a\ra\ra\ra\ra\ra\ra", 100, 100, kWhite);
    EXPECT_EQ(ToolTip::Current()->GetLineCount(), 5);
}

TEST_F(ToolTipTest, TakesNoEvent) {
    ToolTip::Show(u"abc", 100, 300, kWhite);
    EXPECT_EQ(ToolTip::Current()->GetInputFlags(), 0u);
    Event click(EventKind::LeftButtonDown);
    // The point is inside the tooltip's rectangle, which starts at 120, 300, yet the owner beneath
    // gets the click.
    click.y = 125;
    click.x = 305;
    manager_.Route(&click);
    EXPECT_EQ(log_, (uitest::Log{"owner m125,305"}));
}

TEST_F(ToolTipTest, UnregisteringTheOwnerHidesTheTooltip) {
    owner_.ShowToolTip(0, u"abc", kWhite);
    TickAt(1000);
    owner_.Unregister();
    // The tooltip goes at the tick after the owner left, long before its hide time of 7000.
    TickAt(1001);
    EXPECT_EQ(ToolTip::Current(), nullptr);
}

}  // namespace
