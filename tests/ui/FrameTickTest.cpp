#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/Event.h"
#include "tests/support/TempDir.h"
#include "ui/PaneMan.h"

namespace {

// An application whose clock the test sets.
class ClockedApp : public Application {
public:
    ClockedApp() : Application(nullptr, u"Zemko", u"Morvai") {}
    void SetClock(uint32_t ms) { elapsed_ = ms; }
};

class Counted : public LObject {
public:
    explicit Counted(int& deleted) : deleted_(deleted) {}
    ~Counted() override { ++deleted_; }

private:
    int& deleted_;
};

class FrameTick : public ::testing::Test {
protected:
    testsupport::IsolatedXdg xdg_;
    ClockedApp app_;
    BlackHole bin_;
    PaneMan panes_;
};

TEST_F(FrameTick, TheBinIsFlushedOnDueFramesEvery16Ms) {
    int deleted = 0;
    bin_.Put(new Counted(deleted));
    panes_.Tick();
    EXPECT_EQ(deleted, 1);

    bin_.Put(new Counted(deleted));
    for (uint32_t now : {1u, 8u, 15u}) {
        app_.SetClock(now);
        panes_.Tick();
        EXPECT_EQ(deleted, 1) << now;
    }
    app_.SetClock(16);
    panes_.Tick();
    EXPECT_EQ(deleted, 2);
}

// The main loop sleeps until the tick has work: the next frame, or an earlier timer.
TEST_F(FrameTick, TheTickIsDueAtTheNextFrameOrTheEarliestTimer) {
    struct Quiet : TimerReceiver {
        void OnTimer(uint32_t, uint32_t, uint32_t) override {}
    } receiver;
    EXPECT_EQ(panes_.UntilDue(), 0u);  // the first frame is due at once
    app_.SetClock(100);
    panes_.Tick();
    EXPECT_EQ(panes_.UntilDue(), 16u);
    app_.SetClock(110);
    EXPECT_EQ(panes_.UntilDue(), 6u);
    panes_.SetTimer(&receiver, 1, 3, 0, 0);
    EXPECT_EQ(panes_.UntilDue(), 3u);
    panes_.SetTimer(&receiver, 2, 50, 0, 0);
    EXPECT_EQ(panes_.UntilDue(), 3u);
    app_.SetClock(120);  // past both the timer and the frame
    EXPECT_EQ(panes_.UntilDue(), 0u);
    panes_.Tick();
    EXPECT_EQ(panes_.UntilDue(), 16u);
}

TEST_F(FrameTick, AnUnhandledCloseRequestQuits) {
    Event other(EventKind::KeyDown);
    panes_.HandleEvent(&other);
    EXPECT_FALSE(app_.IsQuitting());
    Event close(EventKind::CloseRequest);
    panes_.HandleEvent(&close);
    EXPECT_TRUE(app_.IsQuitting());
}

}  // namespace
