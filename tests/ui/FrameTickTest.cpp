// The frame tick against the injectable clock: the 16 ms cadence, frames drawn only after a
// change, the housekeeping of every 61st frame, nothing drawn while inactive, the quit check
// after the housekeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/Event.h"
#include "app/PaneManLink.h"
#include "app/TimerHeap.h"
#include "platform/Window.h"
#include "tests/support/DisplayRig.h"
#include "tests/support/TempDir.h"
#include "tests/ui/RecordingPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/Holder.h"

namespace {

class Counted : public LObject {
public:
    explicit Counted(int& deleted) : deleted_(deleted) {}
    ~Counted() override { ++deleted_; }

private:
    int& deleted_;
};

class FrameTick : public ::testing::Test {
protected:
    FrameTick() {
        panes_.SetClock([this] { return now_; });
        app_.SetActive(true);
        Rect r;
        counter_.Register(&MakeRect(r, 0, 0, 10, 10), nullptr, nullptr, 0);
    }

    // Ticks at the time and answers whether a frame was drawn.
    bool DrawnAt(uint32_t now) {
        now_ = now;
        log_.clear();
        panes_.Tick();
        return !log_.empty();
    }
    bool ChangedAndDrawnAt(uint32_t now) {
        PaneManLink::RequestFrame();
        return DrawnAt(now);
    }

    testsupport::IsolatedXdg xdg_;
    Application app_{nullptr, u"Zemko", u"Morvai"};
    testsupport::DisplayRig rig_;
    BlackHole bin_;
    PaneMan panes_;
    uitest::Log log_;
    uitest::RecordingPane counter_{log_, "P"};
    uint32_t now_ = 0;
};

TEST_F(FrameTick, FramesFollowTheDueTimeAndCatchUpAfterAStall) {
    EXPECT_TRUE(ChangedAndDrawnAt(0));
    EXPECT_FALSE(ChangedAndDrawnAt(15));
    EXPECT_TRUE(DrawnAt(16));  // the change came between frames
    EXPECT_FALSE(ChangedAndDrawnAt(31));
    // A stall: the late frame comes at once, the next one at once too (due := now), then 16 on.
    EXPECT_TRUE(ChangedAndDrawnAt(132));
    EXPECT_TRUE(ChangedAndDrawnAt(133));
    EXPECT_FALSE(ChangedAndDrawnAt(147));
    EXPECT_TRUE(ChangedAndDrawnAt(148));
    EXPECT_EQ(panes_.GetNextFrameDue(), 164u);
}

// An unchanged screen is neither drawn nor compared again; every kind of change brings one
// frame, an animation's request the first frame at or after its time.
TEST_F(FrameTick, OnlyAChangeBringsAFrame) {
    struct Quiet : TimerReceiver {
        void OnTimer(uint32_t, uint32_t, uint32_t) override {}
    } receiver;
    uitest::RecordingPane other(log_, "O");
    Event key(EventKind::KeyDown);
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a request from any thread", [] { PaneManLink::RequestFrame(); }},
        {"an event", [&] { panes_.HandleEvent(&key); }},
        {"a timer that fires", [&] { panes_.SetTimer(&receiver, 1, 0, 0, 0); }},
        {"a pane that comes", [&] { other.Register(nullptr, nullptr, nullptr, 0); }},
        {"a pane hidden", [&] { panes_.SetLayerVisible(&other, false); }},
        {"a pane that goes", [&] { other.Unregister(); }},
    };
    uint32_t now = 0;
    EXPECT_TRUE(DrawnAt(now));
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        EXPECT_FALSE(DrawnAt(now += 16));
        EXPECT_FALSE(DrawnAt(now += 16));
        c.make();
        EXPECT_TRUE(DrawnAt(now += 16));
        EXPECT_FALSE(DrawnAt(now += 16));
    }

    PaneManLink::RequestFrameAfter(40);
    PaneManLink::RequestFrameAfter(70);  // the earlier one stands
    EXPECT_FALSE(DrawnAt(now += 16));
    EXPECT_FALSE(DrawnAt(now += 16));
    EXPECT_TRUE(DrawnAt(now += 16));
    EXPECT_FALSE(DrawnAt(now += 16));
    EXPECT_FALSE(DrawnAt(now += 16));
}

// The hover keys' re-send of the last move, with the pointer standing still: a frame only where
// a pane that reaches it may change the picture without asking, or asks. Only the area lit once
// the move is through is drawn: a skin's holder over a pane lets go of it, the pane beneath
// takes it again, and nothing changed.
TEST_F(FrameTick, ARepeatedMoveBringsAFrameOnlyWhereThePictureMayChange) {
    struct Asking : uitest::RecordingPane {
        using RecordingPane::RecordingPane;
        bool AsksFramesForRepeatedMoves() const override { return true; }
    };
    Asking asking(log_, "A");
    Asking beside(log_, "B");
    Holder holder(0);
    Rect r;
    asking.Register(&MakeRect(r, 20, 20, 40, 40), nullptr, nullptr, 1);
    beside.Register(&MakeRect(r, 20, 60, 40, 80), nullptr, nullptr, 1);
    // Over the pane's lower right quarter.
    holder.Register(&MakeRect(r, 30, 30, 40, 40), nullptr, nullptr, 2);
    std::function<void()> answer;
    asking.onEvent = [&](Event*) {
        if (answer) answer();
    };
    auto move = [](int32_t at, bool repeated) {
        Event event(EventKind::MouseMove);
        event.y = event.x = at;
        event.repeat = repeated ? 1 : 0;
        return event;
    };
    const auto nothing = [] {};
    const auto asks = [] { PaneManLink::RequestFrame(); };
    const auto lights = [&] { panes_.SetHover(&asking, 0); };
    const auto litBeside = [&] { panes_.SetHover(&beside, 1); };
    const auto outAndIn = [&] {
        panes_.SetHover(nullptr, -1);
        panes_.SetHover(&asking, 0);
    };
    const struct {
        const char* what;
        int32_t at;
        bool repeated;
        std::function<void()> answer;
        const char* reached;
        bool drawn;
    } cases[] = {
        // Positions reach a pane in its own pixels.
        {"repeated over a pane that asks, nothing changed", 25, true, nothing, "A m5,5", false},
        {"repeated over a pane that asks, its picture changed", 25, true, asks, "A m5,5", true},
        {"repeated over a pane that asks, its area lit", 25, true, lights, "A m5,5", true},
        {"repeated over a pane that asks, its area still lit", 25, true, lights, "A m5,5", false},
        {"repeated, the lit area let go and taken again", 25, true, outAndIn, "A m5,5", false},
        {"repeated under a holder, the area taken again", 35, true, lights, "A m15,15", false},
        {"repeated under a holder, the area let go", 35, true, nothing, "A m15,15", true},
        {"repeated under a holder, the area lit", 35, true, lights, "A m15,15", true},
        {"repeated, another pane's area lit", 25, true, litBeside, "A m5,5", true},
        {"a move of the pointer over it", 25, false, nothing, "A m5,5", true},
        {"repeated over a pane that does not ask", 5, true, nothing, "P m5,5", true},
        {"repeated where no pane is", 60, true, nothing, "", false},
    };
    uint32_t now = 0;
    EXPECT_TRUE(DrawnAt(now));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer = c.answer;
        log_.clear();
        Event event = move(c.at, c.repeated);
        panes_.HandleEvent(&event);
        if (*c.reached != 0) {
            EXPECT_NE(std::find(log_.begin(), log_.end(), c.reached), log_.end());
        }
        EXPECT_EQ(DrawnAt(now += 16), c.drawn);
    }
    // A tooltip hidden with none shown (what every move over the map does) costs no frame, nor
    // a tick: nothing is left due.
    panes_.HideToolTip();
    EXPECT_EQ(panes_.GetPendingTimerCount(), 0);
    EXPECT_FALSE(DrawnAt(now += 16));
    EXPECT_FALSE(DrawnAt(now += 16));
}

// Outside an event an area lit or let go asks for its frame at once.
TEST_F(FrameTick, AHoverChangedOutsideAnEventBringsAFrame) {
    uint32_t now = 0;
    EXPECT_TRUE(DrawnAt(now));
    panes_.SetHover(&counter_, 0);
    EXPECT_TRUE(DrawnAt(now += 16));
    panes_.SetHover(&counter_, 0);
    EXPECT_FALSE(DrawnAt(now += 16));
    panes_.SetHover(nullptr, -1);
    EXPECT_TRUE(DrawnAt(now += 16));
}

// A picture moving with the clock (a glide, the view's slide) is drawn on each frame tick at
// which it has reached another pixel since it was last drawn, and on no other: of the ticks of
// a loop that drew every frame, those that would show it where it was are left out.
TEST_F(FrameTick, AMovingPictureIsDrawnOnEveryFrameTickThatMovesIt) {
    struct Moving : uitest::RecordingPane {
        Moving(uitest::Log& log, PaneMan& panes, uint32_t start, int32_t pixels, uint32_t duration)
            : RecordingPane(log, "M"), panes_(panes), start_(start), pixels_(pixels), duration_(duration) {}
        Point At(uint32_t time) const {
            Point offset;
            offset.x = static_cast<int32_t>(int64_t{pixels_} * (time - start_) / duration_);
            return offset;
        }
        void Draw(int32_t top, int32_t left) override {
            RecordingPane::Draw(top, left);
            panes_.RequestFrameWhenMoved([this](uint32_t time) { return At(time); }, At(panes_.Now()),
                                         FrameAsker::Glide);
        }
        PaneMan& panes_;
        uint32_t start_;
        int32_t pixels_;
        uint32_t duration_;
    };
    const struct {
        const char* what;
        int32_t pixels;
        uint32_t duration;
    } motions[] = {
        {"a pixel or more every frame", 48, 400},
        {"a pixel every few frames", 32, 2000},
        {"backwards", -20, 1500},
        {"a pixel every 40 frames", 2, 1300},
    };
    uint32_t start = 0;
    for (const auto& m : motions) {
        SCOPED_TRACE(m.what);
        Moving moving(log_, panes_, start, m.pixels, m.duration);
        Rect r;
        moving.Register(&MakeRect(r, 0, 0, 10, 10), nullptr, nullptr, 0);
        // A loop that drew every frame would draw on each tick from the start, 16 ms apart:
        // those that show it moved are the ones that must be drawn.
        std::vector<uint32_t> expected{start};
        Point last = moving.At(start);
        const uint32_t end = start + 2000;
        for (uint32_t time = start; time <= end; time += PaneMan::kFrameInterval) {
            if (moving.At(time) == last) continue;
            last = moving.At(time);
            expected.push_back(time);
        }
        std::vector<uint32_t> drawn;
        for (now_ = start; now_ <= end; ++now_) {
            log_.clear();
            panes_.Tick();
            if (std::find(log_.begin(), log_.end(), "M d0,0") != log_.end()) drawn.push_back(now_);
        }
        EXPECT_EQ(drawn, expected);
        moving.Unregister();
        // Past a frame it may have asked for at a later time.
        for (const uint32_t quiet = now_ + 1100; now_ < quiet; ++now_) panes_.Tick();
        start = panes_.GetNextFrameDue();
    }
}

TEST_F(FrameTick, InactiveDrawsNothingAndFlushesOnEveryTick) {
    app_.SetActive(false);
    int deleted = 0;
    for (int i = 1; i <= 3; ++i) {
        bin_.Put(new Counted(deleted));
        EXPECT_FALSE(DrawnAt(5));
        EXPECT_EQ(deleted, i);
    }
    EXPECT_EQ(panes_.GetNextFrameDue(), 0u);
}

// The frame asked for while inactive waits for the activation (a message, which wakes the loop):
// meanwhile the loop sleeps until its timers, then draws at once.
TEST_F(FrameTick, InactiveTheLoopSleepsUntilATimerAndTheFrameWaitsForTheActivation) {
    struct Quiet : TimerReceiver {
        void OnTimer(uint32_t, uint32_t, uint32_t) override {}
    } receiver;
    app_.SetActive(false);
    now_ = 100;
    PaneManLink::RequestFrame();
    EXPECT_EQ(panes_.UntilDue(), static_cast<uint32_t>(std::numeric_limits<int32_t>::max()));
    panes_.SetTimer(&receiver, 1, 40, 0, 0);
    EXPECT_EQ(panes_.UntilDue(), 40u);
    EXPECT_FALSE(DrawnAt(140));
    app_.SetActive(true);
    EXPECT_EQ(panes_.UntilDue(), 0u);
    EXPECT_TRUE(DrawnAt(140));
    // Quitting, the frame stays due.
    app_.SetActive(false);
    PaneManLink::RequestFrame();
    app_.RequestQuit();
    EXPECT_EQ(panes_.UntilDue(), 0u);
}

TEST_F(FrameTick, EverySixtyFirstFrameCompactsTheLayersAlsoWhileQuitting) {
    uitest::RecordingPane gone(log_, "G");
    gone.Register(nullptr, nullptr, nullptr, 0);
    gone.Unregister();
    const Layer& layer = panes_.GetLayer(0);
    ASSERT_EQ(layer.GetNodeCount(), 3);
    for (uint32_t frame = 0; frame < 30; ++frame) DrawnAt(frame * 16);
    app_.RequestQuit();
    // Quitting: the frame stays due, so every tick is a frame that counts; none is drawn.
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(DrawnAt(30 * 16));
    EXPECT_EQ(layer.GetNodeCount(), 3);
    DrawnAt(30 * 16);
    EXPECT_EQ(layer.GetNodeCount(), 2);
}

// The main loop sleeps until the tick has work: a requested frame at the frame cadence, an
// animation's frame at its time, or the earliest timer. An unchanged screen waits for its timers.
TEST_F(FrameTick, TheTickIsDueAtTheNextFrameOrTheEarliestTimer) {
    struct Quiet : TimerReceiver {
        void OnTimer(uint32_t, uint32_t, uint32_t) override {}
    } receiver;
    EXPECT_EQ(panes_.UntilDue(), 0u);  // the first frame is due at once
    now_ = 100;
    panes_.Tick();
    EXPECT_GT(panes_.UntilDue(), 1000u);  // nothing changed since
    PaneManLink::RequestFrame();
    EXPECT_EQ(panes_.UntilDue(), 0u);  // late: the next frame is due at once
    panes_.Tick();
    PaneManLink::RequestFrame();
    EXPECT_EQ(panes_.UntilDue(), 16u);
    now_ = 110;
    EXPECT_EQ(panes_.UntilDue(), 6u);
    panes_.SetTimer(&receiver, 1, 3, 0, 0);
    EXPECT_EQ(panes_.UntilDue(), 3u);
    panes_.SetTimer(&receiver, 2, 50, 0, 0);
    EXPECT_EQ(panes_.UntilDue(), 3u);
    now_ = 120;  // past both the timer and the frame
    EXPECT_EQ(panes_.UntilDue(), 0u);
    panes_.Tick();
    EXPECT_EQ(panes_.UntilDue(), 40u);  // the second timer
    PaneManLink::RequestFrameAfter(20);
    EXPECT_EQ(panes_.UntilDue(), 20u);
    PaneManLink::RequestFrameAfter(5);
    EXPECT_EQ(panes_.UntilDue(), 12u);  // the frame after the one drawn at 120
}

// A step of an animation's pictures waits for the frame that shows it: the loop wakes once for
// both, at the frame's time, and the step's frame is drawn in that tick. A timer set for its
// time still wakes the loop then; any tick fires the steps already due.
TEST_F(FrameTick, AnAnimationStepWaitsForTheFrameThatShowsIt) {
    struct Step : TimerReceiver {
        void OnTimer(uint32_t, uint32_t, uint32_t) override { PaneManLink::RequestFrame(); }
    } step;
    EXPECT_TRUE(ChangedAndDrawnAt(100));
    EXPECT_TRUE(ChangedAndDrawnAt(100));  // the next frame is due at 116
    TimerHeap& timers = *TimerHeap::Current();
    timers.SetFrameTimerAt(&step, 1, 103, 0, 0);
    timers.SetFrameTimerAt(&step, 2, 120, 0, 0);
    EXPECT_EQ(panes_.UntilDue(), 16u);
    EXPECT_TRUE(DrawnAt(116));  // the step due at 103 fires with this frame
    EXPECT_EQ(step.GetPendingTimerCount(), 1);
    EXPECT_EQ(panes_.UntilDue(), 16u);  // the one due at 120: with the frame at 132
    panes_.SetTimer(&step, 3, 5, 0, 0);  // on time, at 121
    EXPECT_EQ(panes_.UntilDue(), 5u);
    EXPECT_FALSE(DrawnAt(121));  // both fire; the frame they ask for is due at 132
    EXPECT_EQ(step.GetPendingTimerCount(), 0);
    EXPECT_EQ(panes_.UntilDue(), 11u);
}

// A rhythm of steps (a pulse) keeps its own schedule while its steps wait for frames: late ticks
// do not slow it down. After a stall it resumes from then, one step per tick, rather than
// firing the steps it missed in a row.
TEST_F(FrameTick, ARhythmKeepsItsScheduleAndResumesAfterAStall) {
    struct Pulse : TimerReceiver {
        void OnTimer(uint32_t, uint32_t, uint32_t) override {
            fired.push_back(PaneMan::Instance()->Now());
            PaneMan::Instance()->SetRhythmTimer(this, 1, due, 40);
        }
        uint32_t due = 0;
        std::vector<uint32_t> fired;
    } pulse;
    EXPECT_TRUE(ChangedAndDrawnAt(100));
    pulse.due = 100;
    panes_.SetRhythmTimer(&pulse, 1, pulse.due, 40);
    EXPECT_EQ(pulse.due, 140u);
    EXPECT_EQ(panes_.UntilDue(), 48u);  // with the frame at 148
    for (const uint32_t now : {148u, 164u, 180u, 196u, 212u, 228u}) DrawnAt(now);
    // Due at 140, 180 and 220: each fires with the first frame at or after it.
    EXPECT_EQ(pulse.fired, (std::vector<uint32_t>{148, 180, 228}));
    EXPECT_EQ(pulse.due, 260u);
    pulse.fired.clear();
    DrawnAt(1000);
    EXPECT_EQ(pulse.fired, (std::vector<uint32_t>{1000}));
    EXPECT_EQ(pulse.due, 1040u);  // from the stall's end on
}

// The loop asks for frames itself while it draws (a glide, a slide): its next wait counts the
// request (UntilDue) and sleeps; only another thread's request ends a wait under way.
TEST_F(FrameTick, OnlyAnotherThreadsRequestEndsTheLoopsWait) {
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> quit{false};
    EXPECT_TRUE(DrawnAt(0));  // takes the first frame's request
    platform::WaitForMessage(10, quit);  // this thread runs the loop's wait, which takes earlier wakes
    PaneManLink::RequestFrame();
    auto start = Clock::now();
    EXPECT_EQ(platform::WaitForMessage(40, quit), platform::WaitResult::Timeout);
    // Counted in whole milliseconds of the tick clock; a wake would end it within microseconds.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30)) << "the loop's own request ends no wait";
    EXPECT_EQ(panes_.UntilDue(), 16u);
    EXPECT_TRUE(DrawnAt(16));
    std::thread other([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PaneManLink::RequestFrame();
    });
    start = Clock::now();
    EXPECT_EQ(platform::WaitForMessage(20000, quit), platform::WaitResult::Timeout);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "another thread's request ends the wait";
    other.join();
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
