/*
 * Passes the monitor straight from one thread to another with semaphores, without freeing the lock
 * in between.
 */
#include "app/Monitor.h"

#include <limits>

namespace {
constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();
}

Monitor::Monitor() : mutex_(1, 1), urgent_(0, kMaxCount) {}

void Monitor::Enter() { mutex_.Wait(); }

void Monitor::Leave() {
    if (urgentCount_ >= 1) {
        urgent_.Release(1);
    } else {
        mutex_.Release(1);
    }
}

MonitorCondition::MonitorCondition(Monitor& monitor) : monitor_(monitor), semaphore_(0, kMaxCount) {}

void MonitorCondition::Wait() {
    ++waiters_;
    monitor_.Leave();
    semaphore_.Wait();
    --waiters_;
}

void MonitorCondition::Signal() {
    if (waiters_ <= 0) return;
    // Counted before the waiter wakes, so that its next Leave, direct or through Wait, resumes
    // this signaller instead of releasing mutex_.
    ++monitor_.urgentCount_;
    semaphore_.Release(1);
    monitor_.urgent_.Wait();
    --monitor_.urgentCount_;
}
