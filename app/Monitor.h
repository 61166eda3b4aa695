// A signal-and-urgent-wait monitor: a signalled waiter runs next inside the monitor and the
// signaller waits until it is handed back, so a woken waiter need not test its condition again.
// The lock is a semaphore, not a mutex, because the thread that leaves the monitor after a
// hand-over is not the one that entered it.
#pragma once

#include <cstdint>

#include "platform/Sync.h"

class Monitor {
public:
    Monitor();
    virtual ~Monitor() = default;
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    void Enter();
    void Leave();

private:
    friend class MonitorCondition;
    platform::Semaphore mutex_;
    int32_t urgentCount_ = 0;
    platform::Semaphore urgent_;
};

class MonitorCondition {
public:
    explicit MonitorCondition(Monitor& monitor);
    virtual ~MonitorCondition() = default;
    MonitorCondition(const MonitorCondition&) = delete;
    MonitorCondition& operator=(const MonitorCondition&) = delete;

    // Inside the monitor only. Returns inside the monitor, handed over by a Signal.
    void Wait();
    // Inside the monitor only; does nothing without a waiter.
    void Signal();
    int32_t GetWaiterCount() const { return waiters_; }

private:
    Monitor& monitor_;
    int32_t waiters_ = 0;
    platform::Semaphore semaphore_;
};
