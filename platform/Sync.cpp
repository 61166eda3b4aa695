/*
 * Builds events, semaphores and a stop flag for waiting threads. Event and Semaphore keep their
 * state under a mutex and test it again after every wake-up, so a Set or Release that finds no
 * waiter is kept for the next one. StopSignal pairs an atomic flag with an eventfd, so that poll
 * can wait for it too.
 */
#include "platform/Sync.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

namespace {

// Waits on `cond` until `ready` holds or the time-out passes; kInfinite waits for ever.
template <typename Ready>
bool WaitFor(std::condition_variable& cond, std::unique_lock<std::mutex>& lock, uint32_t timeoutMs,
             Ready ready) {
    // kInfinite must not reach wait_for, where it would be a finite wait of about 49 days.
    if (timeoutMs == kInfinite) {
        cond.wait(lock, ready);
        return true;
    }
    return cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

}  // namespace

StopSignal::StopSignal() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StopSignal::~StopSignal() {
    if (fd_ >= 0) close(fd_);
}

void StopSignal::Set() {
    // Only the first caller writes to the descriptor. The flag is set before the write, so a
    // thread that the descriptor wakes already finds IsSet true.
    if (set_.exchange(true)) return;
    if (fd_ < 0) return;
    const uint64_t one = 1;
    // The counter is never read back, so it stays readable; a full counter cannot happen here.
    while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

bool StopSignal::IsSet() const { return set_.load(); }

bool StopSignal::Wait(uint32_t ms) const {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (IsSet()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        if (fd_ < 0) {
            // Without a descriptor there is nothing to poll, so the flag is looked at again after
            // at most 5 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 5)));
            continue;
        }
        pollfd fds{fd_, POLLIN, 0};
        if (poll(&fds, 1, static_cast<int>(left)) < 0 && errno != EINTR) return IsSet();
    }
}

Event::Event(bool manualReset, bool initiallySet) : manual_(manualReset), set_(initiallySet) {}

void Event::Set() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        set_ = true;
    }
    if (manual_) cond_.notify_all();
    else cond_.notify_one();
}

void Event::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = false;
}

bool Event::Wait(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!WaitFor(cond_, lock, timeoutMs, [this] { return set_; })) return false;
    // Still under the lock, so one Set lets a single waiter through. Several Sets before a Wait
    // count as one.
    if (!manual_) set_ = false;
    return true;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return set_;
}

Semaphore::Semaphore(int32_t initial, int32_t maximum)
    : count_(initial < 0 ? 0 : initial), max_(maximum < 1 ? 1 : maximum) {
    if (count_ > max_) count_ = max_;
}

bool Semaphore::Release(int32_t count) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Compared by subtraction, as count_ + count could overflow. With count_ 3 and max_ 5, a
        // count of 2 is accepted and 3 is refused.
        if (count <= 0 || count > max_ - count_) return false;
        count_ += count;
    }
    if (count == 1) cond_.notify_one();
    else cond_.notify_all();
    return true;
}

bool Semaphore::Wait(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!WaitFor(cond_, lock, timeoutMs, [this] { return count_ > 0; })) return false;
    --count_;
    return true;
}

}  // namespace platform
