/*
 * Runs a worker loop that sleeps on one condition variable, then either drains the queues or
 * serves one signalled handle. Posters put a record in a ring buffer and set the wake flag; a call
 * also lists a reply, which the worker fills in and WaitReply collects and frees. What both sides
 * touch lives in a State held by shared pointers. Start launches ThreadProc, Stop raises the stop
 * flag and joins, and Close turns away whatever is left.
 */
#include "app/Thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#include "app/Application.h"
#include "app/Error.h"
#include "app/Monitor.h"
#include "app/RingBuffer.h"
#include "platform/Text.h"

// The worker's wait: the wake signal (index 0), the extra handles, a stop request and the
// suspension, all under one lock so that no wake-up is lost.
struct Thread::WaitHandle::State {
    std::mutex mutex;
    std::condition_variable cond;
    bool wake = false;
    uint32_t signalled = 0;  // bit i: handle i is set
    int suspended = 0;
    bool stopRequested = false;

    // The change runs with the mutex held, so it must not call anything that takes the same mutex,
    // such as Wake or IsStopRequested.
    void Notify(const std::function<void()>& change) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            change();
        }
        cond.notify_all();
    }
};

// Stays in State::replies from Call until WaitReply collects it. The plain fields are written
// under replyLock; the event is what the caller sleeps on.
struct Thread::Reply {
    platform::Event event{false, false};
    uint32_t result = 0;
    bool done = false;    // answered, or ended unanswered
    bool failed = false;  // the worker ended without serving the call
};

struct Thread::State {
    explicit State(int32_t capacity)
        : normal(sizeof(ThreadMessage), capacity),
          urgent(sizeof(ThreadMessage), capacity),
          idle(sizeof(ThreadMessage), capacity) {}

    std::shared_ptr<WaitHandle::State> waits = std::make_shared<WaitHandle::State>();
    RingBuffer normal;
    RingBuffer urgent;
    RingBuffer idle;
    Monitor replyLock;
    std::vector<std::unique_ptr<Reply>> replies;
    std::vector<std::unique_ptr<WaitHandle>> handles;  // index 1 and up
    // Counts the records of all three queues, paused idle ones included, and any record a poster
    // is just about to put.
    std::atomic<int32_t> pending{0};
    // Idle records are served while this is at least 1. Two pauses take it from 1 to -1, so two
    // resumes are needed to serve them again.
    std::atomic<int32_t> idleCounter{1};
    std::atomic<uint32_t> timeout{platform::kInfinite};
    std::atomic<bool> started{false};
    platform::StopSignal stopSignal;
    std::atomic<bool> ended{false};
    platform::Event endedEvent{true, false};

    void Wake() {
        waits->Notify([this] { waits->wake = true; });
    }

    // Frees what a record owns, or fails its call.
    void Drop(const ThreadMessage& m) {
        if (m.reply) {
            replyLock.Enter();
            auto* reply = static_cast<Reply*>(m.reply);
            reply->failed = true;
            reply->done = true;
            reply->event.Set();
            replyLock.Leave();
        }
        if (m.release) m.release(m.p1, m.p2);
    }

    void Answer(const ThreadMessage& m, uint32_t result) {
        replyLock.Enter();
        auto* reply = static_cast<Reply*>(m.reply);
        // The reply is looked for by address before it is touched; one that is no longer listed is
        // left alone.
        const bool listed = std::any_of(replies.begin(), replies.end(),
                                        [reply](const auto& r) { return r.get() == reply; });
        if (listed) {
            reply->result = result;
            reply->done = true;
            // Set inside the lock: the waiter takes replyLock before it frees the reply, so the
            // event cannot be destroyed while Set is still running.
            reply->event.Set();
        }
        replyLock.Leave();
    }

    // The worker has ended: refuse new records, drop the queued ones, and fail every call that
    // will never be answered, so that nobody waits on the dead worker.
    void Close() {
        ended = true;
        for (RingBuffer* q : {&urgent, &normal, &idle}) {
            // Closed before it is drained; otherwise a record could slip in after the last TryGet
            // and never be served or released.
            q->Close();
            ThreadMessage m;
            while (q->TryGet(&m)) {
                pending.fetch_sub(1);
                Drop(m);
            }
        }
        replyLock.Enter();
        // This catches the call whose record was already taken from the queue when its handler
        // threw. The replies stay listed, for their callers to collect in WaitReply.
        for (auto& reply : replies) {
            if (!reply->done) {
                reply->failed = true;
                reply->done = true;
                reply->event.Set();
            }
        }
        replyLock.Leave();
    }
};

namespace {

std::mutex& ReporterMutex() {
    static std::mutex mutex;
    return mutex;
}

Thread::ErrorReporter& Reporter() {
    static Thread::ErrorReporter reporter;
    return reporter;
}

void ReportError(const std::u16string& text) {
    // Works on a copy, so that the reporter runs without the mutex and may take its time or
    // install another reporter.
    Thread::ErrorReporter reporter;
    {
        std::lock_guard<std::mutex> lock(ReporterMutex());
        reporter = Reporter();
    }
    if (reporter) {
        reporter(text);
        return;
    }
    std::fprintf(stderr, "Error: %s\n", platform::ToUtf8(text).c_str());
    if (Application* app = Application::Instance()) {
        app->SetExitCode(1);
        app->RequestQuit();
    }
}

}  // namespace

void Thread::SetErrorReporter(ErrorReporter reporter) {
    std::lock_guard<std::mutex> lock(ReporterMutex());
    Reporter() = std::move(reporter);
}

void Thread::WaitHandle::Set() {
    const int index = index_;
    state_->Notify([this, index] { state_->signalled |= 1u << index; });
}

Thread::Thread(int32_t capacity) : state_(std::make_shared<State>(capacity)) {}

Thread::~Thread() {
    // By now the derived members and overrides are gone, which is why a derived class stops the
    // worker in its own destructor.
    if (worker_.joinable()) Stop(1000);
    state_->Close();
}

// Does not wake the worker: a wait already under way keeps its old time-out, and the new one
// applies from the next wait.
void Thread::SetTimeout(uint32_t ms) { state_->timeout = ms; }

void Thread::Start() {
    if (state_->started || state_->ended) return;
    // Runs before the thread exists, so what it sets up is visible to the worker without locking.
    OnStart();
    state_->started = true;
    try {
        worker_ = std::thread(&Thread::ThreadProc, this, state_);
    } catch (const std::system_error& e) {
        state_->started = false;
        // Thrown as a pointer, which the catcher has to delete. With started back at false, Start
        // may be tried again, and OnStart then runs again too.
        throw new Win32Error(static_cast<uint32_t>(e.code().value()));
    }
}

void Thread::Suspend() {
    auto& w = *state_->waits;
    w.Notify([&w] { ++w.suspended; });
}

void Thread::Resume() {
    auto& w = *state_->waits;
    w.Notify([&w] {
        // A resume without a suspend is ignored, so it cannot cancel a later suspend.
        if (w.suspended > 0) --w.suspended;
    });
}

Thread::WaitHandle* Thread::AddHandle() {
    State& s = *state_;
    // Index 0 stands for the wake signal, so handles get 1 to 15: with 14 present the next gets
    // 15, and with 15 present 15 + 1 reaches kMaxHandles and the result is null.
    if (int(s.handles.size()) + 1 >= kMaxHandles) return nullptr;
    auto handle = std::make_unique<WaitHandle>();
    handle->state_ = s.waits;
    handle->index_ = int(s.handles.size()) + 1;
    s.handles.push_back(std::move(handle));
    return s.handles.back().get();
}

void Thread::RemoveHandle() {
    State& s = *state_;
    if (s.handles.empty()) return;
    const int index = int(s.handles.size());
    // Clears the bit of the newest handle, so that the next handle given this index does not start
    // out signalled. The pointer AddHandle returned for it is invalid afterwards.
    s.waits->Notify([&s, index] { s.waits->signalled &= ~(1u << index); });
    s.handles.pop_back();
}

bool Thread::PostTo(RingBuffer& queue, const ThreadMessage& message, bool wake) {
    // Held for the call: a poster woken by the worker's end must not find its state freed.
    const std::shared_ptr<State> keep = state_;
    State& s = *keep;
    // Counted before the record is visible, so the worker never sees the count lag behind.
    s.pending.fetch_add(1);
    if (!queue.Put(&message)) {
        s.pending.fetch_sub(1);
        s.Drop(message);
        return false;
    }
    // Only after the record is in the queue: a worker woken earlier could find nothing and go back
    // to sleep.
    if (wake) s.Wake();
    return true;
}

bool Thread::Post(uint32_t code, uintptr_t p1, uintptr_t p2, ThreadMessageRelease release) {
    return PostTo(state_->normal, ThreadMessage{code, p1, p2, nullptr, 0, 0, 0, release}, true);
}

bool Thread::PostUrgent(uint32_t code, uintptr_t p1, uintptr_t p2, ThreadMessageRelease release) {
    return PostTo(state_->urgent, ThreadMessage{code, p1, p2, nullptr, 0, 0, 0, release}, true);
}

bool Thread::PostIdle(uint32_t code, uintptr_t p1, uintptr_t p2, ThreadMessageRelease release) {
    if (!PostTo(state_->idle, ThreadMessage{code, p1, p2, nullptr, 0, 0, 0, release}, false)) return false;
    // Read once the record is queued: a resume that comes between the two then finds it, so that
    // no idle record waits for a time-out or a later post.
    if (state_->idleCounter.load() >= 1) state_->Wake();
    return true;
}

Thread::Reply* Thread::Call(uint32_t code, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d) {
    const std::shared_ptr<State> keep = state_;
    State& s = *keep;
    if (s.ended) return nullptr;
    s.replyLock.Enter();
    // Listed before the record is queued, because the worker may answer at once and Answer ignores
    // a reply that is not in the list.
    s.replies.push_back(std::make_unique<Reply>());
    Reply* reply = s.replies.back().get();
    s.replyLock.Leave();
    // a and b travel in p3 and p4, c and d in p1 and p2; Run passes p3, p4, p1, p2 to OnCall,
    // which restores the order a, b, c, d.
    if (!PostTo(s.normal, ThreadMessage{code, c, d, reply, a, b, 0, nullptr}, true)) {
        s.replyLock.Enter();
        std::erase_if(s.replies, [reply](const auto& r) { return r.get() == reply; });
        s.replyLock.Leave();
        return nullptr;
    }
    return reply;
}

bool Thread::WaitReply(Reply* reply, uint32_t timeoutMs, uint32_t* result) {
    const std::shared_ptr<State> keep = state_;
    State& s = *keep;
    if (!reply) return false;
    s.replyLock.Enter();
    const bool listed = std::any_of(s.replies.begin(), s.replies.end(),
                                    [reply](const auto& r) { return r.get() == reply; });
    s.replyLock.Leave();
    // On a time-out the reply stays listed, so the worker can still answer it and the caller can
    // wait again.
    if (!listed || !reply->event.Wait(timeoutMs)) return false;
    s.replyLock.Enter();
    // Copied out before the erase, which frees the reply.
    const bool failed = reply->failed;
    const uint32_t value = reply->result;
    std::erase_if(s.replies, [reply](const auto& r) { return r.get() == reply; });
    s.replyLock.Leave();
    if (failed) return false;
    if (result) *result = value;
    return true;
}

// Must not be called from a handler of the same worker, which would wait for itself. When Call
// returns null, WaitReply returns at once.
void Thread::Flush() { WaitReply(Call(kFlushCode, 0, 0, 0, 0), platform::kInfinite); }

void Thread::PauseIdle() { state_->idleCounter.fetch_sub(1); }

void Thread::ResumeIdle() {
    // Has no upper limit: a resume without a pause makes the count 2, and the next pause then
    // still leaves idle records served.
    state_->idleCounter.fetch_add(1);
    state_->Wake();
}

void Thread::Stop(uint32_t timeoutMs) {
    State& s = *state_;
    if (worker_.joinable()) {
        // The stop is served after the urgent records; it is a flag rather than a queued record
        // so that a full urgent queue cannot block the caller.
        s.waits->Notify([&s] { s.waits->stopRequested = true; });
        // Set after the flag, so that a handler woken through the descriptor already finds
        // IsStopRequested true.
        s.stopSignal.Set();
        if (!s.endedEvent.Wait(timeoutMs)) {
            std::fprintf(stderr, "Error: a worker thread has not ended %u ms after its stop; waiting for it\n",
                         timeoutMs);
            std::fflush(stderr);
        }
        worker_.join();
    }
    // Also serves a thread that was never started: its queued records are released and its calls
    // failed.
    s.Close();
}

int32_t Thread::GetPendingCount() const { return state_->pending.load(); }

bool Thread::HasEnded() const { return state_->ended.load(); }

bool Thread::IsStopRequested() const {
    std::lock_guard<std::mutex> lock(state_->waits->mutex);
    return state_->waits->stopRequested;
}

int Thread::GetStopFd() const { return state_->stopSignal.GetFd(); }

bool Thread::WaitForStop(uint32_t ms) {
    auto& w = *state_->waits;
    std::unique_lock<std::mutex> lock(w.mutex);
    return w.cond.wait_for(lock, std::chrono::milliseconds(ms), [&w] { return w.stopRequested; });
}

// The worker holds its own reference to the State, but self is a plain pointer, so the object has
// to outlive the thread; the join in Stop ensures that.
void Thread::ThreadProc(Thread* self, std::shared_ptr<State> state) {
    RunStartHook();
    try {
        // An Error or bad_alloc leaving Run skips OnThreadEnd, so clean-up that must happen in
        // every case cannot rely on it.
        self->Run();
    } catch (Error* error) {
        char16_t text[Error::kDescriptionCapacity];
        text[0] = 0;
        error->GetDescription(text);
        delete error;
        // Closed before the report, so that nobody waits on this worker meanwhile.
        state->Close();
        ReportError(text);
    } catch (const std::bad_alloc&) {
        char16_t text[Error::kDescriptionCapacity];
        DescribeOutOfMemory(text);
        state->Close();
        ReportError(text);
    }
    state->Close();
    // Comes last, so that whoever Stop releases finds the queues closed and the calls failed.
    state->endedEvent.Set();
}

uint32_t Thread::Run() {
    State& s = *state_;
    WaitHandle::State& w = *s.waits;
    OnThreadBegin();
    bool stopped = false;
    while (!stopped) {
        // Stays 0 for a wake signal, a time-out or a stop; otherwise it becomes the index of the
        // handle to serve.
        int result = 0;
        {
            // Held only while waiting and choosing. Handlers run without it, since posters need it
            // to wake the worker and IsStopRequested takes it.
            std::unique_lock<std::mutex> lock(w.mutex);
            // A suspended worker holds here, through wake-ups and time-outs, until resumed.
            const auto ready = [&w] {
                return (w.suspended == 0 && (w.wake || w.signalled != 0)) || w.stopRequested;
            };
            for (;;) {
                w.cond.wait(lock, [&w] { return w.suspended == 0 || w.stopRequested; });
                const uint32_t timeout = s.timeout.load();
                if (timeout == platform::kInfinite) {
                    w.cond.wait(lock, ready);
                } else {
                    w.cond.wait_for(lock, std::chrono::milliseconds(timeout), ready);
                }
                // A time-out that falls in a suspension goes back to the first wait instead of
                // starting a pass; a stop goes through even while suspended.
                if (w.suspended == 0 || w.stopRequested) break;
            }
            // The wake signal goes before the handles, whose bits are kept. With wake set and
            // signalled 36 (handles 2 and 5), this pass serves the queues, and later passes serve
            // 2 and then 5 if nothing else arrives.
            if (!w.wake && !w.stopRequested && w.signalled != 0) {
                // The lowest signalled handle wins, as with a wait for any of several handles.
                for (int i = 1; i < kMaxHandles; ++i) {
                    if (w.signalled & (1u << i)) {
                        w.signalled &= ~(1u << i);
                        result = i;
                        break;
                    }
                }
            }
            // Cleared before the queues are read: a post made while they are being served sets it
            // again, and the next wait returns at once.
            w.wake = false;
        }
        if (result == 0) {
            OnWake();
            // The queues are looked at afresh for each record, so an urgent record posted during a
            // normal one's handler is served next.
            for (;;) {
                ThreadMessage m;
                RingBuffer* queue = nullptr;
                if (!s.urgent.IsEmpty()) {
                    queue = &s.urgent;
                } else if (IsStopRequested()) {
                    // Made up here, not taken from a queue, so pending is not reduced for it. It
                    // passes through OnMessage like a posted record, and the normal and idle
                    // records behind it are left for Close to drop.
                    m = ThreadMessage{kStopCode, 0, 0, nullptr, 0, 0, 0, nullptr};
                } else if (!s.normal.IsEmpty()) {
                    queue = &s.normal;
                } else if (s.idleCounter.load() >= 1 && !s.idle.IsEmpty()) {
                    queue = &s.idle;
                } else {
                    break;
                }
                if (queue) {
                    if (!queue->TryGet(&m)) break;
                    s.pending.fetch_sub(1);
                }
                if (!m.reply) {
                    // The loop does not call release for a served record: what the record owns is
                    // now the handler's to free.
                    OnMessage(m.code, m.p1, m.p2);
                } else {
                    const uint32_t r = OnCall(m.code, m.p3, m.p4, m.p1, m.p2);
                    s.Answer(m, r);
                }
                if (m.code == kStopCode) {
                    stopped = true;
                    break;
                }
                // A shortcut out when nothing is counted. Paused idle records keep the count above
                // 0; the loop then goes round once more and leaves where no queue qualifies.
                if (m.flag != 1 && s.pending.load() < 1) break;
            }
        } else {
            OnHandle(result);
        }
        // Runs after each pass, whether it served queues or a handle, and also after the pass that
        // served the stop.
        OnLoop();
    }
    OnThreadEnd();
    return 0;
}
