// Synchronisation primitives with Windows semantics: events (auto or manual reset), a
// recursive mutex, counting semaphores, waits with a time-out in milliseconds.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

class Event {
public:
    // An auto-reset event releases one waiter and resets itself; a manual-reset one stays set.
    explicit Event(bool manualReset = false, bool initiallySet = false);
    void Set();
    void Reset();
    // True when the event was set within the time-out (an auto-reset event is then reset).
    bool Wait(uint32_t timeoutMs = kInfinite);
    bool IsSet() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cond_;
    bool manual_;
    bool set_;
};

// A one-way signal readable as a file descriptor: once set it stays set, and the descriptor
// polls readable, so a wait on sockets (poll) can end on it along with its own descriptors.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void Set();
    bool IsSet() const;
    // Sleeps up to ms; true when the signal is (or becomes) set.
    bool Wait(uint32_t ms) const;
    // Readable once set; -1 when the system gave no descriptor (IsSet still works).
    int GetFd() const { return fd_; }

private:
    int fd_;
    std::atomic<bool> set_{false};
};

class Mutex {
public:
    void Lock() { mutex_.lock(); }
    bool TryLock() { return mutex_.try_lock(); }
    void Unlock() { mutex_.unlock(); }
    // For std::lock_guard / std::unique_lock.
    void lock() { Lock(); }
    bool try_lock() { return TryLock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex mutex_;
};

class Semaphore {
public:
    Semaphore(int32_t initial, int32_t maximum);
    // False when the count would pass the maximum (the count is then unchanged).
    bool Release(int32_t count = 1);
    bool Wait(uint32_t timeoutMs = kInfinite);

private:
    std::mutex mutex_;
    std::condition_variable cond_;
    int32_t count_;
    int32_t max_;
};

}  // namespace platform
