/*
 * Checks a worker thread that serves urgent, normal and idle queues and answers calls. Most tests
 * park the worker inside a handler through StartBlocked, queue records behind it, then set the
 * release event, so the order of service does not depend on timing. The rest cover pausing,
 * suspending, time-outs, extra handles, stopping and a handler that throws. Records may carry a
 * release function, and a global counter shows that dropped ones still get it. What the handler
 * stores is shared with the test under a mutex or in atomics.
 */
#include "app/Thread.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Error.h"
#include "platform/Sync.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kRecord = 3;
constexpr uint32_t kBlock = 4;  // the handler waits until the test releases it
constexpr uint32_t kThrow = 5;
constexpr uint32_t kAdd = 6;
constexpr uint32_t kHang = 7;   // ignores everything but a stop request

class TestError : public Error {
public:
    // The caller supplies the buffer, and the text has to be closed with a zero because no length
    // is returned.
    void GetDescription(char16_t* buffer) const override {
        const std::u16string text = u"worker failed";
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = 0;
    }
};

// A worker whose handler acts by message code: it stores a value, waits for the test, throws or
// holds out until a stop. The counters let a test see from outside what the loop has done.
class Worker : public Thread {
public:
    explicit Worker(int32_t capacity = 16) : Thread(capacity) {}
    // The thread calls the overrides below and uses these members, so it must have ended before
    // they are destroyed. The base destructor runs too late for that.
    ~Worker() override { Stop(1000); }
    using Thread::IsStopRequested;

    // Idle records are not covered by Flush: wait for them by count.
    std::vector<uintptr_t> WaitHandled(size_t count) {
        // Gives up after 5000 rounds of at least 1 ms and returns what is there, so a missing
        // record shows up as a failed comparison and not as a hang.
        for (int i = 0; i < 5000 && Handled().size() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Handled();
    }

    std::vector<uintptr_t> Handled() {
        // The worker may be appending at this moment, so the caller gets a copy made under the
        // lock.
        std::lock_guard<std::mutex> lock(mutex_);
        return handled_;
    }

    // Shared with the handler, which may outlive the worker object when a stop gives up on it.
    std::shared_ptr<platform::Event> blocked = std::make_shared<platform::Event>(true, false);
    std::shared_ptr<platform::Event> release = std::make_shared<platform::Event>(true, false);
    std::atomic<int> wakes{0};
    std::atomic<int> passes{0};  // loop passes ended

protected:
    void OnWake() override { ++wakes; }
    void OnLoop() override { ++passes; }
    void OnMessage(uint32_t code, uintptr_t p1, uintptr_t) override {
        if (code == kBlock) {
            // The local pointer shares ownership, so the event lives on through the wait even if
            // the worker object does not.
            const auto wait = release;
            // Set before the wait, so a test that sees it knows the worker is busy and takes no
            // further records.
            blocked->Set();
            wait->Wait();
        } else if (code == kThrow) {
            // Thrown as a pointer to a heap object. It ends the worker, and its text reaches the
            // error reporter.
            throw new TestError;
        } else if (code == kHang) {
            blocked->Set();
            // A time-out of the wait only starts it again, so nothing but a stop request leads
            // out.
            while (!WaitForStop(10000)) {
            }
            return;
        }
        if (code == kRecord) {
            std::lock_guard<std::mutex> lock(mutex_);
            handled_.push_back(p1);
        }
    }
    uint32_t OnCall(uint32_t code, uintptr_t a, uintptr_t b, uintptr_t, uintptr_t) override {
        return code == kAdd ? uint32_t(a + b) : 0;
    }

private:
    std::mutex mutex_;
    std::vector<uintptr_t> handled_;
};

// Counts the records whose release function ran.
std::atomic<int> released{0};
void CountRelease(uintptr_t, uintptr_t) { ++released; }

class ThreadTest : public ::testing::Test {
protected:
    // The counter is global, so each test has to start it from zero.
    ThreadTest() { released = 0; }
    // The reporter is static and the tests' lambdas refer to local variables, so it must not
    // outlast the test that set it.
    ~ThreadTest() override { Thread::SetErrorReporter(nullptr); }

    // Starts the worker and parks it inside a handler.
    void StartBlocked(Worker& w) {
        w.Start();
        w.Post(kBlock, 0, 0);
        // Only after this wait is it certain that the worker has taken the blocking record and
        // that later ones will queue up.
        ASSERT_TRUE(w.blocked->Wait(5000));
    }
};

TEST_F(ThreadTest, UrgentBeforeNormalBeforeIdle) {
    Worker w;
    StartBlocked(w);
    // Posted in the reverse of the order expected. The worker is released only once all three are
    // queued, otherwise it could take the idle record first.
    w.PostIdle(kRecord, 3, 0);
    w.Post(kRecord, 2, 0);
    w.PostUrgent(kRecord, 1, 0);
    w.release->Set();
    EXPECT_EQ(w.WaitHandled(3), (std::vector<uintptr_t>{1, 2, 3}));
}

TEST_F(ThreadTest, IdleRecordsWaitWhilePaused) {
    Worker w;
    w.SetTimeout(5);  // time-outs do not serve paused idle records either
    w.Start();
    w.Flush();
    // Paused twice on purpose: the first ResumeIdle below must not let the record through.
    w.PauseIdle();
    w.PauseIdle();
    w.PostIdle(kRecord, 1, 0);
    // Two time-outs later the worker has looked at its queues again.
    const int wakes = w.wakes;
    while (w.wakes < wakes + 2) std::this_thread::yield();
    w.Flush();
    EXPECT_TRUE(w.Handled().empty());
    w.ResumeIdle();
    w.Flush();
    EXPECT_TRUE(w.Handled().empty());  // pauses nest
    w.ResumeIdle();
    EXPECT_EQ(w.WaitHandled(1), (std::vector<uintptr_t>{1}));
}

TEST_F(ThreadTest, FlushWaitsForEveryEarlierUrgentAndNormalRecord) {
    Worker w;
    w.Start();
    for (uintptr_t i = 0; i < 100; ++i) {
        // 34 of the 100 records go to the urgent queue and 66 to the normal one, so Flush has to
        // wait for both.
        if (i % 3 == 0) {
            w.PostUrgent(kRecord, i, 0);
        } else {
            w.Post(kRecord, i, 0);
        }
    }
    w.Flush();
    EXPECT_EQ(w.Handled().size(), 100u);
}

TEST_F(ThreadTest, CallReturnsTheReply) {
    Worker w;
    w.Start();
    // Call only queues the request and returns a reply to wait on; the handler's result, 40 + 2,
    // arrives through WaitReply.
    Thread::Reply* reply = w.Call(kAdd, 40, 2, 0, 0);
    ASSERT_NE(reply, nullptr);
    uint32_t result = 0;
    EXPECT_TRUE(w.WaitReply(reply, platform::kInfinite, &result));
    EXPECT_EQ(result, 42u);
}

TEST_F(ThreadTest, WaitReplyTimesOutAndCanWaitAgain) {
    Worker w;
    StartBlocked(w);
    Thread::Reply* reply = w.Call(kAdd, 1, 2, 0, 0);
    uint32_t result = 0;
    // The parked worker cannot answer within 10 ms. The reply remains usable after the failed
    // wait, as the second wait shows.
    EXPECT_FALSE(w.WaitReply(reply, 10, &result));
    w.release->Set();
    EXPECT_TRUE(w.WaitReply(reply, platform::kInfinite, &result));
    EXPECT_EQ(result, 3u);
}

TEST_F(ThreadTest, FullQueueBlocksThePosterUntilThereIsRoom) {
    // The blocking record has already left the queue, so the next two fill its capacity of 2 and
    // the third has to wait.
    Worker w(2);
    StartBlocked(w);
    w.Post(kRecord, 1, 0);
    w.Post(kRecord, 2, 0);
    std::atomic<bool> posted{false};
    std::thread poster([&] {
        w.Post(kRecord, 3, 0);
        posted = true;
    });
    // The poster counts its record before it waits for room: three counted, two queued.
    while (w.GetPendingCount() < 3) std::this_thread::yield();
    EXPECT_FALSE(posted);
    w.release->Set();
    poster.join();
    w.Flush();
    EXPECT_EQ(w.Handled(), (std::vector<uintptr_t>{1, 2, 3}));
}

TEST_F(ThreadTest, StopServesTheUrgentRecordsAndDropsTheRest) {
    Worker w;
    StartBlocked(w);
    w.Post(kRecord, 1, 0, CountRelease);
    w.PostIdle(kRecord, 2, 0, CountRelease);
    // This one has no release function, so the count of 2 comes from the dropped normal and idle
    // records alone.
    w.PostUrgent(kRecord, 3, 0);
    // Stop waits for the worker to end, and the worker waits for the release, so Stop needs a
    // thread of its own here.
    std::thread stopper([&] { w.Stop(5000); });
    while (!w.IsStopRequested()) std::this_thread::sleep_for(1ms);  // requested while the worker is busy
    w.release->Set();
    stopper.join();
    EXPECT_TRUE(w.HasEnded());
    EXPECT_EQ(w.Handled(), (std::vector<uintptr_t>{3}));
    EXPECT_EQ(released, 2);
}

TEST_F(ThreadTest, StopWakesAWorkerBlockedInItsOwnWait) {
    Worker w;
    w.Start();
    w.Post(kHang, 0, 0);
    // Makes sure that the handler has been entered, so that Stop meets a worker in its own wait
    // and not in the loop.
    ASSERT_TRUE(w.blocked->Wait(5000));
    const auto start = std::chrono::steady_clock::now();
    w.Stop(5000);
    // The handler waits 10 seconds at a time, so ending within 2 shows that the stop request woke
    // it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(w.HasEnded());
}

// A handler that ignores the stop keeps the object alive: Stop reports it and joins, however
// late the handler returns.
TEST_F(ThreadTest, StopWaitsForAWorkerPastItsTimeOutAndReportsIt) {
    Worker w;
    StartBlocked(w);
    w.Post(kRecord, 1, 0, CountRelease);
    std::atomic<bool> overdue{false};
    std::thread releaser([&] {
        while (!w.IsStopRequested()) std::this_thread::yield();
        std::this_thread::sleep_for(50ms);  // well past the time-out below
        // Set just before the release, so if Stop came back while the handler was still held, the
        // flag would most likely still be unset.
        overdue = true;
        w.release->Set();
    });
    testing::internal::CaptureStderr();
    w.Stop(5);
    const std::string said = testing::internal::GetCapturedStderr();
    releaser.join();
    EXPECT_TRUE(overdue) << "Stop returned while the handler was still running";
    EXPECT_TRUE(w.HasEnded());
    // The record queued behind the handler is dropped by the stop, yet its release function has
    // run.
    EXPECT_EQ(released, 1);
    EXPECT_NE(said.find("has not ended"), std::string::npos) << said;
}

// A handler waiting on descriptors ends its wait on the stop descriptor.
TEST_F(ThreadTest, StopDescriptorEndsAPollInAHandler) {
    class PollWorker : public Thread {
    public:
        PollWorker() : Thread(4) {}
        ~PollWorker() override { Stop(5000); }
        using Thread::GetStopFd;
        platform::Event polling{true, false};
        std::atomic<int> revents{0};

    protected:
        void OnMessage(uint32_t, uintptr_t, uintptr_t) override {
            pollfd fd{GetStopFd(), POLLIN, 0};
            polling.Set();
            // There is no time-out, and a poll interrupted by a signal returns -1 and is started
            // again, so only the stop descriptor ends it.
            while (poll(&fd, 1, -1) < 0) {
            }
            revents = fd.revents;
        }
    };
    PollWorker w;
    // The descriptor exists before the thread is started.
    ASSERT_GE(w.GetStopFd(), 0);
    w.Start();
    w.Post(kRecord, 0, 0);
    ASSERT_TRUE(w.polling.Wait(5000));
    w.Stop(5000);
    EXPECT_TRUE(w.revents & POLLIN);
}

TEST_F(ThreadTest, DeadWorkerDropsPostsAndFailsCallsAtOnce) {
    std::u16string reported;
    platform::Event reportedEvent(true, false);
    Thread::SetErrorReporter([&](const std::u16string& text) {
        // The text is stored before the event is set, so the test reads it only after the wait and
        // never while it is being written.
        reported = text;
        reportedEvent.Set();
    });
    Worker w;
    w.Start();
    w.Post(kThrow, 0, 0);
    ASSERT_TRUE(reportedEvent.Wait(5000));
    EXPECT_EQ(reported, u"worker failed");
    // The report can arrive before the worker counts as ended, so the end is awaited separately.
    for (int i = 0; i < 500 && !w.HasEnded(); ++i) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(w.HasEnded());
    // The queue holds 16. If a dead worker still accepted posts, the 17th would wait for ever;
    // instead each is refused and released at once.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(w.Post(kRecord, 1, 0, CountRelease));  // more than the queue holds
    EXPECT_EQ(released, 100);
    EXPECT_EQ(w.Call(kAdd, 1, 1, 0, 0), nullptr);
    // No worker is left to reach a mark in the queue, so Flush has to return by itself.
    w.Flush();
}

TEST_F(ThreadTest, CallQueuedBehindAFailingRecordIsNotLeftWaiting) {
    // Declared before the worker and so destroyed after it, because the reporter may set it while
    // the worker is still ending.
    platform::Event reportedEvent(true, false);
    Thread::SetErrorReporter([&](const std::u16string&) { reportedEvent.Set(); });
    Worker w;
    StartBlocked(w);
    w.Post(kThrow, 0, 0);
    // The worker is still alive and parked, so the call is accepted. It waits behind the record
    // that will throw.
    Thread::Reply* reply = w.Call(kAdd, 1, 1, 0, 0);
    ASSERT_NE(reply, nullptr);
    w.release->Set();
    // The wait has no limit, so the test would hang if the ending worker did not fail the calls
    // still queued.
    EXPECT_FALSE(w.WaitReply(reply, platform::kInfinite));
}

TEST_F(ThreadTest, RecordsOfAWorkerNeverStartedAreReleased) {
    {
        // The block destroys the worker without a Start, and the records still queued have to be
        // released on the way.
        Worker w;
        w.Post(kRecord, 1, 0, CountRelease);
        w.PostIdle(kRecord, 2, 0, CountRelease);
    }
    EXPECT_EQ(released, 2);
}

TEST_F(ThreadTest, SuspendedWorkerHoldsItsRecordsUntilResumed) {
    Worker w;
    // With time-outs this short, a suspended worker that still woke would soon raise the counter
    // compared below.
    w.SetTimeout(5);
    StartBlocked(w);
    // Suspended inside a handler: the pass in progress still serves the call queued behind it,
    // and once the reply is in, the pass is over and the worker holds.
    w.Suspend();
    Thread::Reply* reply = w.Call(kAdd, 1, 1, 0, 0);
    // Read while the worker is still parked, so the next change of the counter marks the end of
    // the pass in progress.
    const int passes = w.passes;
    w.release->Set();
    ASSERT_TRUE(w.WaitReply(reply, platform::kInfinite));
    while (w.passes == passes) std::this_thread::yield();
    const int wakes = w.wakes;
    w.Post(kRecord, 1, 0);
    EXPECT_TRUE(w.Handled().empty());
    EXPECT_EQ(w.wakes, wakes) << "neither the post nor the time-outs wake a suspended worker";
    w.Resume();
    EXPECT_EQ(w.WaitHandled(1), (std::vector<uintptr_t>{1}));
}

TEST_F(ThreadTest, TimeoutWakesTheLoop) {
    Worker w;
    w.SetTimeout(5);
    w.Start();
    // Nothing is posted, so the wakes can come only from the time-out; three take about 15 ms, and
    // the loop allows at least a second.
    for (int i = 0; i < 1000 && w.wakes < 3; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_GE(w.wakes, 3);
}

TEST_F(ThreadTest, ExtraHandleWakesOnHandle) {
    struct HandleWorker : Worker {
        // Every class that overrides a handler stops the worker in its own destructor.
        ~HandleWorker() override { Stop(1000); }
        std::atomic<int> lastHandle{0};
        void OnHandle(int index) override { lastHandle = index; }
    } w;
    // The handles are added before the thread starts.
    Thread::WaitHandle* first = w.AddHandle();
    Thread::WaitHandle* second = w.AddHandle();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    w.Start();
    second->Set();
    for (int i = 0; i < 1000 && w.lastHandle == 0; ++i) std::this_thread::sleep_for(1ms);
    // Handles are numbered from 1 in the order they were added, so the second reports 2, and 0 can
    // stand for no call yet.
    EXPECT_EQ(w.lastHandle, 2);
}

}  // namespace
