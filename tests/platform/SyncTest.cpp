/*
 * Checks the event, semaphore, mutex, clock and random generator against real threads and short
 * real delays. Zero-timeout waits poll an object's state from the test's own thread, while worker
 * threads block on or try the same object. Workers report through atomics where the test looks
 * before joining, and through plain variables where it reads them after the join.
 */
#include "platform/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Clock.h"

namespace {

using platform::Event;
using platform::Semaphore;

TEST(Event, AutoResetReleasesOneWaiterAndResets) {
    Event event(false, false);
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(10));

    // Both threads compete for one signal. No handshake is needed before Set, because an unclaimed
    // signal stays until a wait consumes it, so a thread that starts late still finds it.
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int k = 0; k < 2; ++k) {
        waiters.emplace_back([&] {
            if (event.Wait(2000)) ++woken;
        });
    }
    event.Set();
    // Polls for up to 400 * 5 = 2000 ms, as long as the waiters' own timeout.
    for (int k = 0; k < 400 && woken.load() == 0; ++k) platform::Sleep(5);
    platform::Sleep(50);  // a second waiter would have had time to wake wrongly
    EXPECT_EQ(woken.load(), 1);
    event.Set();
    for (std::thread& t : waiters) t.join();
    EXPECT_EQ(woken.load(), 2);
}

TEST(Event, ManualResetStaysSetForEveryone) {
    Event event(true, true);
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int k = 0; k < 3; ++k) {
        waiters.emplace_back([&] {
            if (event.Wait(platform::kInfinite)) ++woken;
        });
    }
    // One Set has to release three waiters. Their waits have no timeout, so a lost wakeup would
    // hang the join instead of failing a check.
    event.Set();
    for (std::thread& t : waiters) t.join();
    EXPECT_EQ(woken.load(), 3);
}

TEST(Semaphore, CountsAndMaximum) {
    Semaphore sem(1, 2);
    EXPECT_TRUE(sem.Wait(0));
    EXPECT_FALSE(sem.Wait(0));
    // The first wait took the count from 1 to 0, so adding 2 lands exactly on the maximum.
    EXPECT_TRUE(sem.Release(2));
    EXPECT_FALSE(sem.Release(1));  // would pass the maximum; count stays 2
    EXPECT_TRUE(sem.Wait(0));
    EXPECT_TRUE(sem.Wait(0));
    EXPECT_FALSE(sem.Wait(5));
    std::thread releaser([&] {
        platform::Sleep(20);
        sem.Release();
    });
    EXPECT_TRUE(sem.Wait(5000));
    releaser.join();
}

TEST(Mutex, IsRecursive) {
    platform::Mutex mutex;
    std::lock_guard<platform::Mutex> outer(mutex);
    // The same thread locks again at a second level. Unlock gives back that level alone, so the
    // guard still holds the mutex when the other thread tries it.
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
    bool otherGotIt = true;
    std::thread other([&] { otherGotIt = mutex.TryLock(); });
    other.join();
    EXPECT_FALSE(otherGotIt);
}

TEST(Clock, TicksMoveForward) {
    const uint32_t start = platform::TickCount();
    platform::Sleep(20);
    // Unsigned subtraction survives a counter wrap: from 0xFFFFFFF0 to 0x10 gives 0x20, or 32.
    const uint32_t elapsed = platform::TickCount() - start;  // wrap-safe
    EXPECT_GE(elapsed, 20u);
    EXPECT_GT(platform::TimeSeconds(), 1600000000);
}

TEST(Random, MatchesTheRuntimeSequence) {
    platform::SeedRandom(1);
    // The C runtime's first values for seed 1.
    EXPECT_EQ(platform::Random(), 41);
    EXPECT_EQ(platform::Random(), 18467);
    EXPECT_EQ(platform::Random(), 6334);
    platform::SeedRandom(12345);
    for (int k = 0; k < 1000; ++k) {
        const int v = platform::Random();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, platform::kRandMax);
    }
}

TEST(Random, EachThreadHasItsOwnStateStartingAtOne) {
    platform::SeedRandom(777);
    const int mainFirst = platform::Random();
    int other[2] = {};
    std::thread worker([&] {
        // Drawn before the worker seeds: 41 is seed 1's first value, so the main thread's 777 did
        // not reach it.
        other[0] = platform::Random();
        platform::SeedRandom(777);
        platform::Random();
        other[1] = platform::Random();
    });
    worker.join();
    EXPECT_EQ(other[0], 41);
    // The worker's seeding and draws left this thread's sequence where it was.
    platform::SeedRandom(777);
    EXPECT_EQ(platform::Random(), mainFirst);
    // Both sides are the second draw after seeding with 777.
    EXPECT_EQ(platform::Random(), other[1]);
}

}  // namespace
