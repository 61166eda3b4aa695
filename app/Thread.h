// Base of the long-lived worker threads (the socket thread, the image store's loader). Other
// threads talk to a worker only through its three bounded queues: they post records (urgent,
// normal or idle) or make a synchronous call and wait for its reply. The worker sleeps on its
// wake signal and serves urgent before normal before idle.
//
// Once a worker has ended (stopped, or ended by an Error) its queues are closed: posts to it are
// dropped and calls fail at once, so no poster ever waits on a dead worker. A record that owns
// memory carries a release function, which frees it when the record is dropped unserved.
//
// Stop ends every wait of the worker: its loop's wait, WaitForStop, and any wait on descriptors
// that includes the stop descriptor (GetStopFd). Then it joins the worker, however long that
// takes: the handler runs on members of the object, so the object can never go before it. A
// worker still running after Stop's time-out is reported on standard error as the fault it is.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/LObject.h"
#include "platform/Sync.h"

class RingBuffer;

// Frees what a dropped record owns, given its two values.
using ThreadMessageRelease = void (*)(uintptr_t p1, uintptr_t p2);

// One queue record. The values are pointer-sized: records carry pointers (packets, jobs).
struct ThreadMessage {
    uint32_t code = 0;
    uintptr_t p1 = 0;
    uintptr_t p2 = 0;
    // Null for a posted record; the pending reply of a call.
    void* reply = nullptr;
    uintptr_t p3 = 0;
    uintptr_t p4 = 0;
    // 1 makes the loop look for a further record even when the pending count says none is left.
    uint32_t flag = 0;
    ThreadMessageRelease release = nullptr;
};

class Thread : public LObject {
public:
    // Reserved codes: the empty call of Flush and the stop record. Derived classes number theirs
    // from 3.
    static constexpr uint32_t kFlushCode = 1;
    static constexpr uint32_t kStopCode = 2;
    static constexpr int kMaxHandles = 16;

    // The reply of a synchronous call, returned by Call and waited for once by WaitReply.
    struct Reply;

    // A signal that wakes the worker's loop with its index (OnHandle); settable from any thread.
    class WaitHandle {
    public:
        void Set();

    private:
        friend class Thread;
        struct State;
        std::shared_ptr<State> state_;
        int index_ = 0;
    };

    // How an Error that escaped a worker reaches the user: the main loop installs a function
    // that posts the text to itself, shows it in the "Error" box and asks the application to
    // quit (message boxes belong to the main thread). Without one the text goes to standard
    // error and the application is asked to quit.
    using ErrorReporter = std::function<void(const std::u16string& text)>;
    static void SetErrorReporter(ErrorReporter reporter);

    // Runs first on every worker as it starts (the crash handler gives each thread its own
    // signal stack); null for none.
    using StartHook = void (*)();
    static void SetStartHook(StartHook hook) { startHook_ = hook; }
    static void RunStartHook() {
        if (StartHook hook = startHook_.load()) hook();
    }

    explicit Thread(int32_t capacity);
    ~Thread() override;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // The loop's wait time-out; platform::kInfinite (the default) waits for a wake-up only.
    void SetTimeout(uint32_t ms);
    // OnStart on this thread, then the worker runs.
    void Start();
    // Suspension is cooperative: the worker holds between loop passes until resumed (a
    // handler that is running finishes first). Suspends nest.
    void Suspend();
    void Resume();
    // Adds a wait handle (index 1, 2, ...); null when all 16 are taken.
    WaitHandle* AddHandle();
    void RemoveHandle();

    // False when the record was dropped (the worker has ended); its release function has run.
    bool Post(uint32_t code, uintptr_t p1, uintptr_t p2, ThreadMessageRelease release = nullptr);
    bool PostUrgent(uint32_t code, uintptr_t p1, uintptr_t p2, ThreadMessageRelease release = nullptr);
    // Wakes the worker only while idle records are served.
    bool PostIdle(uint32_t code, uintptr_t p1, uintptr_t p2, ThreadMessageRelease release = nullptr);

    // Queues a synchronous call; OnCall receives (code, a, b, c, d). Null when the worker has
    // ended.
    Reply* Call(uint32_t code, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d);
    // Waits for the reply once. False on time-out (the reply stays pending and may be waited
    // for again), for a null reply, and for a call the worker ended without serving.
    bool WaitReply(Reply* reply, uint32_t timeoutMs, uint32_t* result = nullptr);
    // Returns once every urgent and normal record queued before it is served (at once when the
    // worker has ended).
    void Flush();

    // Pauses nest: idle records wait while more pauses than resumes were made.
    void PauseIdle();
    void ResumeIdle();

    // Queues the stop record behind the urgent records and joins the worker; the records still
    // queued are dropped. A worker not ended after timeoutMs is reported on standard error and
    // still waited for. Derived classes call it in their destructors.
    void Stop(uint32_t timeoutMs);

    int32_t GetPendingCount() const;
    bool HasEnded() const;

protected:
    // On the starting thread, before the worker runs.
    virtual void OnStart() {}
    virtual void OnThreadBegin() {}
    virtual void OnThreadEnd() {}
    virtual uint32_t Run();
    // The wake signal was set or the wait timed out.
    virtual void OnWake() {}
    virtual void OnLoop() {}
    virtual void OnMessage(uint32_t code, uintptr_t p1, uintptr_t p2) { (void)code, (void)p1, (void)p2; }
    virtual uint32_t OnCall(uint32_t code, uintptr_t p3, uintptr_t p4, uintptr_t p1, uintptr_t p2) {
        (void)code, (void)p3, (void)p4, (void)p1, (void)p2;
        return 0;
    }
    virtual void OnHandle(int index) { (void)index; }

    // For handlers that block: true once Stop was called. WaitForStop sleeps up to ms and
    // returns true at once when a stop is requested, so a worker's own waits end on stop.
    bool IsStopRequested() const;
    bool WaitForStop(uint32_t ms);
    // Readable once Stop was called: a handler waiting on descriptors (poll) adds it to its set
    // so that the wait ends on stop.
    int GetStopFd() const;

private:
    struct State;
    static void ThreadProc(Thread* self, std::shared_ptr<State> state);
    bool PostTo(RingBuffer& queue, const ThreadMessage& message, bool wake);
    bool ServeOne();

    std::shared_ptr<State> state_;
    std::thread worker_;
    static inline std::atomic<StartHook> startHook_{nullptr};
};
