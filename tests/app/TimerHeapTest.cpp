#include "app/TimerHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "app/TimerReceiver.h"
#include "tests/support/TestSeed.h"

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

// The earliest of each kind, across the clock's wrap; firing takes both kinds alike, by time.
TEST_F(TimerHeapTest, TheEarliestTimerOfEachKindIsFoundApart) {
    std::optional<uint32_t> exact, withFrame;
    heap.GetNextDues(exact, withFrame);
    EXPECT_FALSE(exact || withFrame);
    const uint32_t start = 0xFFFFFFF0u;
    heap.SetFrameTimerAt(&r, 'F1', start + 30, 0, 0);   // after the wrap
    heap.SetTimerAt(&r, 'E1', start + 20, 0, 0);
    heap.SetFrameTimerAt(&r, 'F0', start + 10, 0, 0);
    heap.SetTimerAt(&r, 'E0', start + 40, 0, 0);
    heap.GetNextDues(exact, withFrame);
    EXPECT_EQ(exact, std::optional<uint32_t>(start + 20));
    EXPECT_EQ(withFrame, std::optional<uint32_t>(start + 10));
    heap.Fire(start + 30);
    EXPECT_EQ(log, (std::vector<Fired>{{'F0', 0}, {'E1', 0}, {'F1', 0}}));
    heap.GetNextDues(exact, withFrame);
    EXPECT_EQ(exact, std::optional<uint32_t>(start + 40));
    EXPECT_FALSE(withFrame);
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

// ---- Against a plain model ----------------------------------------------------------------

// The heap's promises kept in a plain list: the earliest due time first, every timer due at a
// firing fires in it (also one set by a handler), and a killed or cancelled timer never fires.
// The same random schedule runs on both: sets, kills with every filter, receivers destroyed
// (also inside their own handler) and handlers that set and kill, across the clock's wrap.
// Where due times are all distinct the order is the model's exactly; where many are equal,
// each moment's timers fire together, in an order the heap's rules decide.
class TimerModelTest : public ::testing::Test {
protected:
    static constexpr int kReceivers = 6;
    static constexpr uint32_t kChild = 1000000;

    struct Timer {
        int receiver;
        uint32_t id, due, a, token;
    };
    // One fired timer: the firing it came in, its due time and its token.
    using Fired = std::tuple<int, uint32_t, uint32_t>;

    // One side of the comparison: the heap, or the model standing for it.
    struct Side {
        bool model;
        std::vector<Timer> pending;   // the model's timers
        std::set<uint32_t> dues;      // due times ever given (for distinct ones)
        std::vector<Fired> fired;
        int firing = 0;
    };

    struct Player : TimerReceiver {
        Player(TimerModelTest* test, int index) : test(test), index(index) {}
        void OnTimer(uint32_t id, uint32_t a, uint32_t b) override { test->HeapFired(index, id, a, b); }
        TimerModelTest* test;
        int index;
    };

    TimerModelTest() {
        heap_.SetClock([this] { return now_; });
        for (int i = 0; i < kReceivers; ++i) players_[i] = std::make_unique<Player>(this, i);
    }

    // A due time after now: in the distinct schedule never one given before on this side.
    uint32_t Due(Side& side, uint32_t delay) {
        uint32_t due = now_ + 1 + delay;
        if (distinct_)
            while (side.dues.count(due)) ++due;
        side.dues.insert(due);
        return due;
    }
    void Set(Side& side, int receiver, uint32_t id, uint32_t due, uint32_t a, uint32_t token) {
        if (side.model)
            side.pending.push_back({receiver, id, due, a, token});
        else
            heap_.SetTimerAt(players_[receiver].get(), id, due, a, token);
    }
    void Kill(Side& side, int receiver, int32_t id, bool matchA, uint32_t a) {
        if (!side.model) {
            heap_.KillTimer(players_[receiver].get(), id, matchA, a, false, 0);
            return;
        }
        std::erase_if(side.pending, [&](const Timer& t) {
            return t.receiver == receiver && (id == -1 || t.id == static_cast<uint32_t>(id)) && (!matchA || t.a == a);
        });
    }
    void Destroy(Side& side, int receiver) {
        if (side.model)
            Kill(side, receiver, -1, false, 0);
        else
            players_[receiver] = std::make_unique<Player>(this, receiver);
    }

    // What a fired timer does, decided by its token alone so that both sides do the same.
    void Handle(Side& side, int receiver, uint32_t due, uint32_t token) {
        side.fired.emplace_back(side.firing, due, token);
        const int other = static_cast<int>(token % kReceivers);
        if (token % 5 == 0) Set(side, other, 'C', Due(side, token * 7 % 90), token % 3, token + kChild);
        if (!distinct_) return;
        // A kill may reach a timer due in this very firing: the exact order shows it.
        if (token % 7 == 0) Kill(side, (other + 1) % kReceivers, 'A', false, 0);
        if (token % 11 == 0) Destroy(side, receiver);
    }
    void HeapFired(int receiver, uint32_t, uint32_t, uint32_t token) { Handle(heapSide_, receiver, 0, token); }

    void FireModel(uint32_t now) {
        Side& side = model_;
        for (;;) {
            auto next = side.pending.end();
            for (auto it = side.pending.begin(); it != side.pending.end(); ++it) {
                if (static_cast<int32_t>(now - it->due) < 0) continue;
                if (next == side.pending.end() || static_cast<int32_t>(it->due - next->due) < 0 ||
                    (it->due == next->due && it->token < next->token))
                    next = it;
            }
            if (next == side.pending.end()) return;
            const Timer timer = *next;
            side.pending.erase(next);
            Handle(side, timer.receiver, timer.due, timer.token);
        }
    }

    void ExpectSame() {
        ASSERT_EQ(heap_.GetCount(), model_.pending.size());
        uint32_t earliest = TimerHeap::kNone;
        for (const Timer& t : model_.pending)
            if (earliest == TimerHeap::kNone || static_cast<int32_t>(t.due - earliest) < 0) earliest = t.due;
        EXPECT_EQ(heap_.GetNextDue(), earliest);
        for (int r = 0; r < kReceivers; ++r)
            EXPECT_EQ(players_[r]->GetPendingTimerCount(),
                      std::count_if(model_.pending.begin(), model_.pending.end(),
                                    [r](const Timer& t) { return t.receiver == r; }))
                << "receiver " << r;
    }

    // The heap's fired list with the due times the model knows, and within each firing and due
    // time in token order where equal due times may fire in any order.
    std::vector<Fired> Comparable(std::vector<Fired> fired) const {
        for (Fired& f : fired) std::get<1>(f) = dueOf_.at(std::get<2>(f));
        if (distinct_) return fired;
        for (auto first = fired.begin(); first != fired.end();) {
            auto last = std::find_if(first, fired.end(), [&](const Fired& f) {
                return std::get<0>(f) != std::get<0>(*first) || std::get<1>(f) != std::get<1>(*first);
            });
            std::sort(first, last);
            first = last;
        }
        return fired;
    }

    void Run(uint32_t seed, bool distinct) {
        distinct_ = distinct;
        std::mt19937 rng(seed);
        now_ = 0xFFFF0000u + rng() % 0x8000;
        uint32_t token = 1;
        for (int step = 0; step < 4000 && !HasFailure(); ++step) {
            const uint32_t pick = rng() % 100;
            if (pick < 50) {
                const int receiver = static_cast<int>(rng() % kReceivers);
                const uint32_t id = "AB"[rng() % 2];
                const uint32_t delay = distinct ? rng() % 300 : 10 * (rng() % 4);
                const uint32_t a = rng() % 3;
                for (Side* side : {&heapSide_, &model_}) Set(*side, receiver, id, Due(*side, delay), a, token);
                ++token;
            } else if (pick < 65) {
                const int receiver = static_cast<int>(rng() % kReceivers);
                const int32_t id = rng() % 3 == 0 ? -1 : static_cast<int32_t>("AB"[rng() % 2]);
                const bool matchA = rng() % 2 == 0;
                const uint32_t a = rng() % 3;
                for (Side* side : {&heapSide_, &model_}) Kill(*side, receiver, id, matchA, a);
            } else if (pick < 70) {
                const int receiver = static_cast<int>(rng() % kReceivers);
                for (Side* side : {&heapSide_, &model_}) Destroy(*side, receiver);
            } else {
                now_ += rng() % 40;
                for (const Timer& t : model_.pending) dueOf_[t.token] = t.due;
                ++heapSide_.firing;
                ++model_.firing;
                heap_.Fire(now_);
                FireModel(now_);
            }
            ExpectSame();
        }
        for (const Timer& t : model_.pending) dueOf_[t.token] = t.due;
        EXPECT_GT(model_.fired.size(), 1000u);
        EXPECT_EQ(Comparable(heapSide_.fired), Comparable(model_.fired));
    }

    uint32_t now_ = 0;
    TimerHeap heap_;
    std::unique_ptr<Player> players_[kReceivers];
    Side heapSide_{false, {}, {}, {}, 0};
    Side model_{true, {}, {}, {}, 0};
    std::map<uint32_t, uint32_t> dueOf_;
    bool distinct_ = true;
};

TEST_F(TimerModelTest, DistinctDueTimesFireInTheModelsOrder) { Run(testsupport::TestSeed(), true); }

TEST_F(TimerModelTest, EqualDueTimesFireTogether) { Run(testsupport::TestSeed(), false); }

}  // namespace
