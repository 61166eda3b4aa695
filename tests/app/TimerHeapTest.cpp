#include "app/TimerHeap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/TimerReceiver.h"

namespace {

struct Fired {
    uint32_t id;
    uint32_t a;
    bool operator==(const Fired&) const = default;
};

struct Receiver : TimerReceiver {
    explicit Receiver(std::vector<Fired>* log) : log(log) {}
    void OnTimer(uint32_t id, uint32_t a, uint32_t) override {
        log->push_back({id, a});
        if (hook) hook(id);
    }
    std::vector<Fired>* log;
    std::function<void(uint32_t)> hook;
};

class TimerHeapTest : public ::testing::Test {
protected:
    TimerHeapTest() {
        heap.SetClock([this] { return now; });
    }

    uint32_t now = 1000;
    TimerHeap heap;
    std::vector<Fired> log;
    Receiver r{&log};
};

TEST_F(TimerHeapTest, ZeroDelayFiresOnTheNextTickNeverAtOnce) {
    heap.SetTimer(&r, 'X', 0, 0, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(r.GetPendingTimerCount(), 1);
    heap.Fire(now);
    EXPECT_EQ(log, (std::vector<Fired>{{'X', 0}}));
    EXPECT_EQ(r.GetPendingTimerCount(), 0);
    EXPECT_EQ(heap.GetNextDue(), TimerHeap::kNone);
}

TEST_F(TimerHeapTest, DueExactlyNowFiresAndOneLaterDoesNot) {
    heap.SetTimerAt(&r, 'A', 1000, 0, 0);
    heap.SetTimerAt(&r, 'B', 1001, 0, 0);
    heap.Fire(1000);
    EXPECT_EQ(log, (std::vector<Fired>{{'A', 0}}));
    EXPECT_EQ(heap.GetNextDue(), 1001u);
}

TEST_F(TimerHeapTest, EarliestFirstAndEqualDueTimesInHeapOrder) {
    heap.SetTimer(&r, 'S50', 50, 0, 0);
    heap.SetTimer(&r, 'S20', 20, 0, 0);
    heap.SetTimer(&r, 'A', 30, 0, 0);
    heap.SetTimer(&r, 'B', 30, 0, 0);
    heap.Fire(now + 100);
    EXPECT_EQ(log, (std::vector<Fired>{{'S20', 0}, {'B', 0}, {'A', 0}, {'S50', 0}}));
}

TEST_F(TimerHeapTest, FiringOrderMatchesTheHeapRulesOnManyTimers) {
    // Many ties: the pop order is sorted by due time, and among equal ones the heap's add and
    // remove rules decide, not the order of adding.
    const uint32_t dues[] = {5, 3, 5, 1, 3, 5, 1, 2, 5, 3, 2, 1};
    for (uint32_t i = 0; i < std::size(dues); ++i) heap.SetTimerAt(&r, 'T', dues[i], i, 0);
    heap.Fire(100);
    std::vector<uint32_t> order;
    for (const Fired& f : log) order.push_back(dues[f.a]);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    ASSERT_EQ(log.size(), std::size(dues));
    // Of the three timers due at 1 (added as 3, 6, 11), the heap gives the newest first.
    EXPECT_EQ(log[0].a, 11u);
}

// Timers set shortly before the clock passes 2^31 and 2^32 keep their order and fire neither
// early nor late.
TEST_F(TimerHeapTest, OrderAndFiringHoldAcrossTheClockWraps) {
    for (const uint32_t start : {0x7FFFFFF0u, 0xFFFFFFF0u}) {
        SCOPED_TRACE(start);
        log.clear();
        now = start;
        heap.SetTimer(&r, 'Late', 40, 0, 0);   // due after the wrap
        heap.SetTimer(&r, 'Soon', 5, 0, 0);    // due before it
        heap.Fire(start + 16);
        EXPECT_EQ(log, (std::vector<Fired>{{'Soon', 0}}));
        heap.Fire(start + 39);
        EXPECT_EQ(log.size(), 1u);
        heap.Fire(start + 40);
        EXPECT_EQ(log, (std::vector<Fired>{{'Soon', 0}, {'Late', 0}}));
    }
}

TEST_F(TimerHeapTest, KillTimerFilters) {
    Receiver other(&log);
    heap.SetTimer(&r, 'X', 10, 7, 1);
    heap.SetTimer(&r, 'X', 10, 8, 1);
    heap.SetTimer(&r, 'Y', 10, 7, 2);
    heap.SetTimer(&other, 'X', 10, 7, 1);
    heap.KillTimer(&r, 'X', true, 7, false, 0);
    EXPECT_EQ(r.GetPendingTimerCount(), 2);
    heap.KillTimer(&r, 'Y', false, 0, true, 3);  // b does not match
    EXPECT_EQ(r.GetPendingTimerCount(), 2);
    heap.KillTimer(&r, 'Z', false, 0, false, 0);  // nothing of that id
    EXPECT_EQ(r.GetPendingTimerCount(), 2);
    heap.Fire(now + 10);
    EXPECT_EQ(log.size(), 3u);
    heap.SetTimer(&r, 'X', 10, 0, 0);
    heap.SetTimer(&r, 'Y', 20, 0, 0);
    heap.KillTimer(&r, -1, false, 0, false, 0);
    EXPECT_EQ(r.GetPendingTimerCount(), 0);
    EXPECT_EQ(heap.GetNextDue(), TimerHeap::kNone);
}

TEST_F(TimerHeapTest, KillKeepsTheHeapOrdered) {
    Receiver doomed(&log);
    for (uint32_t i = 0; i < 40; ++i) heap.SetTimer(i % 3 ? &r : &doomed, 'T', (i * 37) % 50, i, 0);
    heap.KillTimer(&doomed, -1, false, 0, false, 0);
    heap.Fire(now + 100);
    ASSERT_EQ(log.size(), 26u);
    for (size_t i = 1; i < log.size(); ++i) EXPECT_LE((log[i - 1].a * 37) % 50, (log[i].a * 37) % 50);
}

TEST_F(TimerHeapTest, HandlerMaySetAndKillTimers) {
    heap.SetTimer(&r, 'A', 5, 0, 0);
    heap.SetTimer(&r, 'B', 10, 0, 0);
    r.hook = [this](uint32_t id) {
        if (id == 'A') {
            heap.KillTimer(&r, 'B', false, 0, false, 0);  // due in this tick: never fires
            heap.SetTimer(&r, 'C', 0, 0, 0);              // not after now: fires in this tick
            heap.SetTimer(&r, 'D', 50, 0, 0);
        }
    };
    now += 10;
    heap.Fire(now);
    EXPECT_EQ(log, (std::vector<Fired>{{'A', 0}, {'C', 0}}));
    EXPECT_EQ(r.GetPendingTimerCount(), 1);
}

TEST_F(TimerHeapTest, ReceiverDestroyedWithTwoPendingTimers) {
    auto doomed = std::make_unique<Receiver>(&log);
    heap.SetTimer(doomed.get(), 'A', 5, 0, 0);
    heap.SetTimer(doomed.get(), 'B', 6, 0, 0);
    heap.SetTimer(&r, 'C', 7, 0, 0);
    doomed.reset();
    EXPECT_EQ(heap.GetCount(), 1u);
    heap.Fire(now + 10);
    EXPECT_EQ(log, (std::vector<Fired>{{'C', 0}}));
}

TEST_F(TimerHeapTest, ReceiverDestroyedInsideItsOwnOnTimer) {
    Receiver* doomed = new Receiver(&log);
    doomed->hook = [doomed](uint32_t) { delete doomed; };
    heap.SetTimer(doomed, 'A', 5, 0, 0);
    heap.SetTimer(doomed, 'B', 5, 0, 0);  // still pending when it dies: cancelled
    heap.SetTimer(&r, 'C', 6, 0, 0);
    heap.Fire(now + 10);
    EXPECT_EQ(log, (std::vector<Fired>{{'B', 0}, {'C', 0}}));

    Receiver* lone = new Receiver(&log);
    lone->hook = [lone](uint32_t) {
        EXPECT_EQ(lone->GetPendingTimerCount(), 0);  // lowered before the call
        delete lone;
    };
    heap.SetTimer(lone, 'L', 0, 0, 0);
    heap.Fire(now + 10);
    EXPECT_EQ(log.back(), (Fired{'L', 0}));
}

TEST_F(TimerHeapTest, NoTimersMeansNoTimerWork) {
    EXPECT_EQ(heap.GetNextDue(), TimerHeap::kNone);
    heap.Fire(0xFFFFFFFEu);
    EXPECT_TRUE(log.empty());
}

TEST_F(TimerHeapTest, NewestHeapIsCurrentAndReadsZeroWithoutAClock) {
    TimerHeap plain;
    EXPECT_EQ(plain.Now(), 0u);
    EXPECT_EQ(TimerHeap::Current(), &plain);
    Receiver local(&log);
    plain.SetTimer(&local, 'Q', 3, 0, 0);
    EXPECT_EQ(plain.GetNextDue(), 3u);
    plain.Fire(3);
    EXPECT_EQ(log.size(), 1u);
    {
        // A receiver still pending when its heap goes has nothing pending any more.
        TimerHeap inner;
        inner.SetTimer(&local, 'Q', 3, 0, 0);
        EXPECT_EQ(local.GetPendingTimerCount(), 1);
    }
    EXPECT_EQ(local.GetPendingTimerCount(), 0);
    EXPECT_EQ(TimerHeap::Current(), &plain);
}

}  // namespace
