// The screen dimmer: what its flags swallow, and its time-out against closing by its owner.
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/FunctionObject.h"
#include "tests/support/TempDir.h"
#include "tests/ui/RecordingPane.h"
#include "ui/core/PaneMan.h"
#include "ui/core/ScreenDimmer.h"

namespace {

// Counts runs and deletions separately, so a test can tell an action that ran from one deleted
// unused. The counters belong to the fixture and are held by reference, as the action is gone by
// the time they are read.
class CountingAction : public FunctionObject {
public:
    CountingAction(int& calls, int& deleted) : calls_(calls), deleted_(deleted) {}
    ~CountingAction() override { ++deleted_; }
    void Call(uint32_t) override { ++calls_; }
    size_t GetSize() const override { return sizeof(*this); }

private:
    int& calls_;
    int& deleted_;
};

class ScreenDimmerTest : public ::testing::Test {
protected:
    ScreenDimmerTest() {
        // Time is whatever now_ holds, read anew at each call, so nothing falls due until a test
        // moves it.
        manager_.SetClock([this] { return now_; });
        Rect r;
        below_.Register(&MakeRect(r, 0, 0, 800, 600), nullptr, nullptr, 2);
    }

    // Runs a single tick at the given time; the times skipped between two calls get no tick of
    // their own.
    void TickAt(uint32_t now) {
        now_ = now;
        manager_.Tick();
    }
    // The tests never delete the result: it goes by its time-out or by Close and a later tick,
    // taking the action with it.
    ScreenDimmer* Make(uint32_t timeout, uint32_t flags = 3) {
        return new ScreenDimmer(5, timeout, new CountingAction(calls_, deleted_), flags);
    }

    testsupport::IsolatedXdg xdg_;
    Application app_{nullptr, u"Zemko", u"Morvai"};
    BlackHole bin_;
    PaneMan manager_;
    uitest::Log log_;
    uitest::RecordingPane below_{log_, "below"};
    uint32_t now_ = 0;
    int calls_ = 0;
    int deleted_ = 0;
};

// Bit 1 swallows keys and bit 2 the mouse. An empty log means that the pane beneath did not get
// the event.
TEST_F(ScreenDimmerTest, FlagsChooseWhatIsSwallowed) {
    struct Row {
        uint32_t flags;
        bool mouseSwallowed;
        bool keysSwallowed;
    };
    for (const Row& row : {Row{0, false, false}, Row{1, false, true}, Row{2, true, false}, Row{3, true, true}}) {
        // Lives for one row, so its flags do not reach the next. No tick runs here, so the
        // time-out of 0 does not fire.
        ScreenDimmer dimmer(5, 0, nullptr, row.flags);
        Rect r;
        dimmer.GetParentRect(&r);
        EXPECT_EQ(r, (Rect{0, 0, 600, 800}));
        for (uint8_t kind : {EventKind::LeftButtonDown, EventKind::KeyDown}) {
            log_.clear();
            Event event(kind);
            event.y = 10;
            event.x = 10;
            manager_.Route(&event);
            const bool swallowed = kind == EventKind::KeyDown ? row.keysSwallowed : row.mouseSwallowed;
            EXPECT_EQ(log_.empty(), swallowed) << row.flags << " " << int(kind);
        }
    }
}

// Created at time 0, it is not yet due at 99 and is due at exactly 100. Call and deletion both
// happen within that one tick.
TEST_F(ScreenDimmerTest, TimesOutOnceAndClosesItself) {
    Make(100);
    TickAt(99);
    EXPECT_EQ(calls_, 0);
    TickAt(100);
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(deleted_, 1);
    EXPECT_EQ(manager_.GetLayer(ScreenDimmer::kLayer).GetNodeCount(), 2);  // the node is free
    TickAt(200);
    EXPECT_EQ(calls_, 1);
}

// The constructor does not run the action itself, even though the time is already up; a tick with
// the clock still at 0 does.
TEST_F(ScreenDimmerTest, ATimeOutOfZeroRunsAtTheFirstTimerPass) {
    Make(0);
    EXPECT_EQ(calls_, 0);
    TickAt(0);
    EXPECT_EQ(calls_, 1);
}

// The deletion at 50 comes before the time-out at 100, so the action is deleted without having
// run.
TEST_F(ScreenDimmerTest, ClosedByItsOwnerTheActionNeverRuns) {
    TickAt(0);
    ScreenDimmer* dimmer = Make(100);
    TickAt(10);
    dimmer->Close();
    TickAt(50);  // the next frame deletes it
    EXPECT_EQ(deleted_, 1);
    TickAt(150);
    EXPECT_EQ(calls_, 0);
}

TEST_F(ScreenDimmerTest, ATimeOutDueInTheTickOfTheDeletionStillRunsOnce) {
    TickAt(0);
    ScreenDimmer* dimmer = Make(100);
    // Closing leaves the timer in place until the deletion, which is why a time-out reached in
    // that same tick still counts.
    dimmer->Close();
    TickAt(100);  // timers fire before the bin is flushed
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(deleted_, 1);
    TickAt(200);
    EXPECT_EQ(calls_, 1);
}

}  // namespace
