#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/FunctionObject.h"
#include "app/PaneManLink.h"
#include "app/TimerHeap.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFImages.h"
#include "graphics/YPFState.h"
#include "tests/graphics/SpriteFixtures.h"

namespace {

using spritetest::Action;
using spritetest::Frame;
using Events = std::vector<std::pair<uint32_t, std::string>>;

// Records what a state reports, with the clock's time.
class Recorder : public FunctionObject {
public:
    Recorder(Events& events, const uint32_t& now, std::string tag) : events_(events), now_(now), tag_(std::move(tag)) {}
    void Call(uint32_t value) override { events_.push_back({now_, tag_ + std::to_string(value)}); }
    size_t GetSize() const override { return sizeof(*this); }

private:
    Events& events_;
    const uint32_t& now_;
    std::string tag_;
};

class YPFStateTest : public ::testing::Test {
protected:
    YPFStateTest() {
        heap_.SetClock([this] { return now_; });
        YPFState::SetRandom([this] {
            if (randoms_.empty()) return 0;
            int r = randoms_.front();
            randoms_.pop_front();
            return r;
        });
    }
    ~YPFStateTest() override { YPFState::SetRandom({}); }

    // Installs the file as slot 11, entry 0 and plays its object 0 from `state`.
    std::unique_ptr<YPFState> Play(const worldgen::YPFFileDesc& file, uint16_t state = 0) {
        lib_.InstallImages(11, 0, spritetest::Parse(file));
        return std::make_unique<YPFState>(11, 0, 0, state, new Recorder(events_, now_, "f"),
                                          new Recorder(events_, now_, "a"));
    }
    void RunUntil(uint32_t end) {
        for (; now_ <= end; ++now_) heap_.Fire(now_);
        --now_;
    }
    FunctionObject* OnEnd() { return new Recorder(events_, now_, "end"); }
    // Runs the timers as the main loop does with a frame every 16 ms: a timer set for its time
    // wakes the loop then, one that waits for a frame at the first frame at or after its time.
    // The times the loop woke.
    std::vector<uint32_t> RunLoopUntil(uint32_t end) {
        std::vector<uint32_t> wakes;
        for (;;) {
            std::optional<uint32_t> exact, withFrame;
            heap_.GetNextDues(exact, withFrame);
            uint32_t next = UINT32_MAX;
            if (exact) next = *exact;
            if (withFrame) next = std::min(next, FrameAtOrAfter(*withFrame));
            if (next > end) break;
            now_ = std::max(now_, next);
            heap_.Fire(now_);
            wakes.push_back(now_);
        }
        now_ = end;
        return wakes;
    }
    static uint32_t FrameAtOrAfter(uint32_t time) { return (time + 15) / 16 * 16; }

    // Object 0: frames 0..9; state 0 one frame element (frame 9, no duration).
    static worldgen::YPFFileDesc File(std::vector<worldgen::YPFActionDesc> actions) {
        worldgen::YPFFileDesc file;
        auto& o = file.objects.emplace_back();
        for (int i = 0; i < 10; ++i) o.frames.push_back(Frame(1, 1, 0));
        o.actions = std::move(actions);
        o.states.emplace_back().elems = {{1, 0, 100, 9, 0, {}}};
        return file;
    }

    uint32_t now_ = 0;
    TimerHeap heap_;
    ImageLib lib_;
    Events events_;
    std::deque<int> randoms_;
};

TEST_F(YPFStateTest, ActionSchedules) {
    auto loop = [](uint8_t low, uint8_t high, uint8_t first, uint8_t last) {
        return worldgen::YPFLoop{low, high, first, last};
    };
    struct Case {
        const char* what;
        std::vector<uint32_t> durations;
        worldgen::YPFLoop loop0;
        float scale;
        Events expected;
    };
    const Case cases[] = {
        {"three elements, no loops", {100, 100, 100}, {}, 100,
         {{0, "a0"}, {0, "f0"}, {100, "f1"}, {200, "f2"}, {300, "f9"}, {300, "end1"}}},
        {"loop 1..2 once more in four elements", {100, 100, 100, 100}, loop(1, 1, 1, 2), 100,
         {{0, "a0"}, {0, "f0"}, {100, "f1"}, {200, "f2"}, {300, "f1"}, {400, "f2"}, {500, "f3"}, {600, "f9"},
          {600, "end1"}}},
        {"loop 1..2 once more in three elements", {100, 100, 100}, loop(1, 1, 1, 2), 100,
         {{0, "a0"}, {0, "f0"}, {100, "f1"}, {200, "f2"}, {300, "f1"}, {400, "f2"}, {500, "f9"}, {500, "end1"}}},
        {"time scale 200", {100, 100}, {}, 200, {{0, "a0"}, {0, "f0"}, {200, "f1"}, {400, "f9"}, {400, "end1"}}},
        {"time scale 50", {100, 100}, {}, 50, {{0, "a0"}, {0, "f0"}, {50, "f1"}, {100, "f9"}, {100, "end1"}}},
        {"time scale 70 in single precision", {100, 100}, {}, 70,
         {{0, "a0"}, {0, "f0"}, {70, "f1"}, {140, "f9"}, {140, "end1"}}},
        {"repeat low above high repeats nothing", {100, 100}, loop(3, 1, 0, 1), 100,
         {{0, "a0"}, {0, "f0"}, {100, "f1"}, {200, "f9"}, {200, "end1"}}},
        {"loop past the last element repeats nothing", {100, 100}, loop(1, 1, 1, 5), 100,
         {{0, "a0"}, {0, "f0"}, {100, "f1"}, {200, "f9"}, {200, "end1"}}},
        {"loop backwards repeats nothing", {100, 100}, loop(1, 1, 1, 0), 100,
         {{0, "a0"}, {0, "f0"}, {100, "f1"}, {200, "f9"}, {200, "end1"}}},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> frames;
        for (size_t i = 0; i < c.durations.size(); ++i) frames.push_back(static_cast<uint16_t>(i));
        worldgen::YPFActionDesc action = Action(frames, c.durations);
        action.loops[0] = c.loop0;
        now_ = 0;
        auto state = Play(File({action}));
        events_.clear();
        state->PlayAction(0, c.scale, OnEnd());
        RunUntil(2000);
        EXPECT_EQ(events_, c.expected) << c.what;
        EXPECT_EQ(heap_.GetCount(), 0u) << c.what;
    }
    EXPECT_EQ(YPFState::ScaledDelay(100, YPFState::ScaleFactor(70)), 70u);
}

TEST_F(YPFStateTest, TwoLoopsHandOverToEachOther) {
    worldgen::YPFActionDesc action = Action({0, 1, 2, 3}, {100, 100, 100, 100});
    action.loops[0] = {1, 1, 0, 0};
    action.loops[1] = {1, 1, 2, 3};
    auto state = Play(File({action}));
    events_.clear();
    state->PlayAction(0, 100, OnEnd());
    RunUntil(2000);
    const Events expected = {{0, "a0"},   {0, "f0"},   {200, "f2"}, {300, "f3"},
                             {400, "f2"}, {500, "f3"}, {600, "f9"}, {600, "end1"}};
    EXPECT_EQ(events_, expected);
}

// More elements than any fixed range of timer ids, looped the most a file allows: one timer at
// a time, and the end comes when all of them are played.
TEST_F(YPFStateTest, LongActionWithAHugeRepeatEndsWithOneTimerAtATime) {
    constexpr uint16_t kElements = 3000;
    std::vector<uint16_t> frames(kElements);
    for (uint16_t i = 0; i < kElements; ++i) frames[i] = i % 10;
    worldgen::YPFActionDesc action = Action(frames, std::vector<uint32_t>(kElements, 1));
    action.loops[0] = {255, 255, 0, 255};  // elements 0..255 played 256 times, then the rest
    auto state = Play(File({action}));
    events_.clear();
    state->PlayAction(0, 100, OnEnd());
    EXPECT_EQ(heap_.GetCount(), 1u);
    constexpr uint32_t kEnd = 256u * 256u + (kElements - 256u);
    now_ = kEnd - 1;
    heap_.Fire(now_);
    EXPECT_EQ(heap_.GetCount(), 1u);
    EXPECT_EQ(state->GetActionElemIndex(), kElements - 1);
    EXPECT_NE(events_.back().second, "end1");
    now_ = kEnd;
    heap_.Fire(now_);
    EXPECT_EQ(events_.back(), (std::pair<uint32_t, std::string>{kEnd, "end1"}));
    EXPECT_EQ(state->GetAction(), -1);
}

TEST_F(YPFStateTest, RepeatCountsComeFromTheGenerator) {
    worldgen::YPFActionDesc action = Action({0, 1}, {10, 10});
    action.loops[0] = {2, 5, 1, 1};
    auto state = Play(File({action}));
    randoms_ = {3};  // 3 % 4 + 2: element 1 shown five more times
    events_.clear();
    state->PlayAction(0, 100, OnEnd());
    RunUntil(1000);
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.back(), (std::pair<uint32_t, std::string>{70, "end1"}));
}

TEST_F(YPFStateTest, StateElementsByRepeatChanceAndWeight) {
    worldgen::YPFFileDesc file = File({});
    file.objects[0].states[0].elems = {{1, 0, 30, 1, 100, {}}, {1, 100, 70, 2, 100, {}}};
    // No repeat (99 >= 0), then r = 29: element 0 again; no repeat, r = 30: element 1;
    // repeat chance 100 keeps element 1.
    randoms_ = {99, 29, 99, 30, 5};
    auto state = Play(file);
    RunUntil(300);
    const Events expected = {{0, "f1"}, {200, "f2"}};
    EXPECT_EQ(events_, expected);

    // Weights adding up to less than 100 give the remainder to the last element.
    file.objects[0].states[0].elems = {{1, 0, 10, 1, 100, {}}, {1, 0, 10, 2, 100, {}}};
    events_.clear();
    now_ = 0;
    randoms_ = {50, 95};
    state = Play(file);
    RunUntil(100);
    EXPECT_EQ(events_, (Events{{0, "f1"}, {100, "f2"}}));
}

// An idle loop's action ends with nobody to call back: its end waits for a frame, as its steps
// do, so the loop wakes only at frames. The next round runs from when the end was due, not from
// the later frame: however the frames fall, the loop keeps its pace.
TEST_F(YPFStateTest, AnIdleLoopWakesOnlyAtFramesAndKeepsItsPace) {
    worldgen::YPFFileDesc file = File({Action({1, 2}, {50, 50})});
    file.objects[0].states[0].elems = {{0, 100, 100, 0, 0, {}}};
    auto state = Play(file);
    for (const uint32_t wake : RunLoopUntil(1000)) EXPECT_EQ(wake % 16, 0u) << wake;
    Events pictures;
    for (const auto& event : events_)
        if (event.second[0] == 'f') pictures.push_back(event);
    // Round k shows frame 1 from 100 k and frame 2 from 100 k + 50, each with the first frame
    // at or after its time (the first round's first picture at once).
    Events expected = {{0, "f1"}, {64, "f2"}};
    for (uint32_t k = 1; k < 10; ++k) {
        expected.push_back({FrameAtOrAfter(100 * k), "f1"});
        expected.push_back({FrameAtOrAfter(100 * k + 50), "f2"});
    }
    EXPECT_EQ(pictures, expected);
    // An end with a callback comes on time.
    state->PlayAction(0, 100, OnEnd());
    const std::vector<uint32_t> wakes = RunLoopUntil(1200);
    EXPECT_NE(std::find(wakes.begin(), wakes.end(), 1100u), wakes.end());
}

// An idle loop whose action takes no time (its elements last 0 ms) must not hold the tick: each
// round starts a millisecond after the last, so a tick fires the rounds due by then and ends.
TEST_F(YPFStateTest, AnIdleLoopThatTakesNoTimeDoesNotHoldTheTick) {
    worldgen::YPFFileDesc file = File({Action({1, 2}, {0, 0})});
    file.objects[0].states[0].elems = {{0, 100, 100, 0, 0, {}}};
    auto state = Play(file);
    events_.clear();
    RunUntil(10);
    size_t rounds = 0;
    for (const auto& event : events_) rounds += event.second == "a0" ? 1 : 0;
    EXPECT_EQ(rounds, 11u);  // one a millisecond, 0 to 10
}

// The frame requests a pane manager would take.
struct FrameRequests : PaneManLink {
    static bool Take() { return TakeFrameRequest(); }
};

// An animation's step asks for a frame only when its picture changed and it was drawn since
// its last request: a hidden control's animation costs no frames.
TEST_F(YPFStateTest, AStepAsksForAFrameOnlyWhileItsAnimationIsDrawn) {
    worldgen::YPFFileDesc file = File({});
    file.objects[0].states[0].elems = {{1, 0, 50, 1, 100, {}}, {1, 0, 50, 2, 100, {}}};
    // Never a repeat; the weights alternate the two elements.
    randoms_ = {99, 60, 99, 10, 99, 60, 99, 10};
    lib_.InstallImages(11, 0, spritetest::Parse(file));
    YPFState state(11, 0, 0, 0);
    FrameRequests::Take();
    RunUntil(150);
    EXPECT_FALSE(FrameRequests::Take());
    YPFDrawInfo info;
    state.GetDrawInfo(info);
    RunUntil(250);
    EXPECT_TRUE(FrameRequests::Take());
    RunUntil(350);
    EXPECT_FALSE(FrameRequests::Take());
}

// With listeners, a step asks for a frame when it called one (they may change anything on
// screen, drawn or not) and never for a step that shows the same picture again.
TEST_F(YPFStateTest, AStepWithListenersAsksForAFrameOnlyWhenItCalledOne) {
    struct Case {
        const char* name;
        std::vector<worldgen::YPFStateElemDesc> elems;
        std::deque<int> randoms;
        bool drawn;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"the same picture again, drawn", {{1, 0, 100, 1, 100, {}}}, {99, 10}, true, false},
        {"another element on the same picture", {{1, 0, 50, 1, 100, {}}, {1, 0, 50, 1, 100, {}}}, {99, 60}, true,
         false},
        {"a new picture, never drawn", {{1, 0, 50, 1, 100, {}}, {1, 0, 50, 2, 100, {}}}, {99, 60}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        worldgen::YPFFileDesc file = File({});
        file.objects[0].states[0].elems = c.elems;
        now_ = 0;
        auto state = Play(file);
        randoms_ = c.randoms;
        FrameRequests::Take();
        YPFDrawInfo info;
        if (c.drawn) state->GetDrawInfo(info);
        RunUntil(100);
        EXPECT_EQ(FrameRequests::Take(), c.expected);
    }

    // An end callback that ends the animation with its owner: the step asks for a frame and
    // touches nothing of it afterwards.
    struct EndOwner : FunctionObject {
        std::unique_ptr<YPFState>* owner;
        explicit EndOwner(std::unique_ptr<YPFState>* o) : owner(o) {}
        void Call(uint32_t) override { owner->reset(); }
        size_t GetSize() const override { return sizeof(*this); }
    };
    lib_.InstallImages(11, 0, spritetest::Parse(File({Action({1, 2}, {50, 50})})));
    now_ = 0;
    auto owner = std::make_unique<YPFState>(11, 0, 0, 0);
    owner->PlayAction(0, 100, new EndOwner(&owner));
    FrameRequests::Take();
    RunUntil(100);
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(FrameRequests::Take());
}

TEST_F(YPFStateTest, TransitionsAndForcedStates) {
    worldgen::YPFFileDesc file = File({Action({3, 4}, {50, 50})});
    file.objects[0].states.emplace_back().elems = {{1, 0, 100, 5, 0, {}}};
    file.objects[0].transitions = {{0, 1, 0, {}}};
    auto state = Play(file);
    events_.clear();
    state->SetState(0);
    EXPECT_TRUE(events_.empty()) << "the current state without force changes nothing";
    state->SetState(1);
    YPFDrawInfo info;
    state->GetDrawInfo(info);
    EXPECT_EQ(info.direct, 0u);
    EXPECT_EQ(state->GetAction(), -1) << "a transition's action is not a requested one";
    RunUntil(200);
    // The state's frame first, then the transition plays, then the state continues.
    const Events expected = {{0, "f5"}, {0, "a0"}, {0, "f3"}, {50, "f4"}, {100, "f5"}};
    EXPECT_EQ(events_, expected);
    state->GetDrawInfo(info);
    EXPECT_EQ(info.direct, 1u);
    EXPECT_EQ(info.frame, 5);
    events_.clear();
    state->SetState(1, 1);
    EXPECT_TRUE(events_.empty()) << "forced: restarts at element 0, whose frame is already shown";
}

TEST_F(YPFStateTest, RequestedActionsStopAndReport) {
    auto state = Play(File({Action({1, 2, 3}, {100, 100, 100}), Action({}, {})}));
    state->PlayAction(0, 100, OnEnd());
    EXPECT_EQ(state->GetAction(), 0);
    EXPECT_EQ(state->GetActionElemCount(), 3);
    RunUntil(150);
    EXPECT_EQ(state->GetActionElemIndex(), 1);
    events_.clear();
    state->StopAction();
    EXPECT_EQ(events_, (Events{{150, "end0"}, {150, "f9"}}));
    EXPECT_EQ(state->GetAction(), -1);
    RunUntil(1000);
    EXPECT_EQ(events_.size(), 2u) << "no timer of the stopped action is left";

    events_.clear();
    state->PlayAction(1, 100, OnEnd());
    RunUntil(1020);
    EXPECT_EQ(events_, (Events{{1000, "a1"}, {1010, "end1"}})) << "an action without elements ends after 10 ms";
}

TEST_F(YPFStateTest, NumbersOutsideTheFileAreHarmless) {
    worldgen::YPFFileDesc file = File({Action({40, 1}, {10, 10})});
    file.objects[0].states[0].elems = {{0, 0, 100, 7, 0, {}}};  // an action the object lacks
    file.objects[0].transitions = {{0, 1, 9, {}}};
    auto state = Play(file);
    RunUntil(50);
    state->PlayAction(0, 100);
    YPFDrawInfo info;
    state->GetDrawInfo(info);
    EXPECT_EQ(info.frame, 40) << "kept as stored; the library refuses it when drawing";
    state->SetState(1);
    state->SetImage(11, 0, 3, 5);
    state->SetImage(200, 9, 0, 0);
    RunUntil(200);
    EXPECT_EQ(state->GetImages(), nullptr);
}

TEST_F(YPFStateTest, DestroyedStateCancelsItsTimersWithoutCallingBack) {
    auto state = Play(File({Action({1, 2}, {100, 100})}));
    state->PlayAction(0, 100, OnEnd());
    EXPECT_GT(heap_.GetCount(), 0u);
    events_.clear();
    state.reset();
    EXPECT_EQ(heap_.GetCount(), 0u);
    EXPECT_TRUE(events_.empty());
}

}  // namespace
