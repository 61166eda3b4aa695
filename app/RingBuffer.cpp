/*
 * Copies fixed-size records through a circular array, with one monitor guarding the indexes, the
 * count and the closed flag. Put and the two getters signal each other through a pair of
 * conditions, and Close releases both kinds of waiter.
 */
#include "app/RingBuffer.h"

#include <cstring>

// Sizes below 1 are raised to 1, so the storage is never empty.
RingBuffer::RingBuffer(int32_t recordSize, int32_t capacity)
    : notFull_(monitor_),
      notEmpty_(monitor_),
      recordSize_(recordSize > 0 ? recordSize : 1),
      capacity_(capacity > 0 ? capacity : 1),
      storage_(std::make_unique_for_overwrite<uint8_t[]>(size_t(recordSize_) * size_t(capacity_))) {}

bool RingBuffer::Put(const void* record) {
    monitor_.Enter();
    // One wait is enough: the signaller hands the monitor straight to us, with room made.
    if (!closed_ && count_ >= capacity_) notFull_.Wait();
    // Tested after the wait, because Close ends that wait too.
    if (closed_) {
        monitor_.Leave();
        return false;
    }
    std::memcpy(storage_.get() + size_t(write_) * size_t(recordSize_), record, size_t(recordSize_));
    write_ = Next(write_);
    count_ += 1;
    notEmpty_.Signal();
    monitor_.Leave();
    return true;
}

// The caller holds the monitor and has checked that count_ is at least 1.
void RingBuffer::TakeLocked(void* out) {
    std::memcpy(out, storage_.get() + size_t(read_) * size_t(recordSize_), size_t(recordSize_));
    read_ = Next(read_);
    count_ -= 1;
    notFull_.Signal();
}

bool RingBuffer::Get(void* out) {
    monitor_.Enter();
    if (!closed_ && count_ < 1) notEmpty_.Wait();
    // Tests the count, not closed_, so queued records still drain after Close.
    if (count_ < 1) {
        monitor_.Leave();
        return false;
    }
    TakeLocked(out);
    monitor_.Leave();
    return true;
}

bool RingBuffer::TryGet(void* out) {
    monitor_.Enter();
    const bool taken = count_ >= 1;
    if (taken) TakeLocked(out);
    monitor_.Leave();
    return taken;
}

void RingBuffer::Close() {
    monitor_.Enter();
    // Set before signalling, so woken waiters see it.
    closed_ = true;
    while (notFull_.GetWaiterCount() > 0) notFull_.Signal();
    while (notEmpty_.GetWaiterCount() > 0) notEmpty_.Signal();
    monitor_.Leave();
}
