// A bounded queue of fixed-size records guarded by a monitor: Put waits while the buffer is
// full, Get while it is empty. Closing it wakes every waiter and refuses further records, so a
// producer never waits on a consumer that has ended.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "app/LObject.h"
#include "app/Monitor.h"

class RingBuffer : public LObject {
public:
    RingBuffer(int32_t recordSize, int32_t capacity);
    ~RingBuffer() override = default;
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    // Copies the record in, waiting while the buffer is full. False once closed.
    bool Put(const void* record);
    // Copies the oldest record out, waiting while the buffer is empty. False once closed and
    // empty.
    bool Get(void* out);
    // Takes the oldest record when there is one; never waits.
    bool TryGet(void* out);
    // Refuses further records and wakes every waiter; records already queued can still be taken.
    void Close();

    // Read without the monitor.
    bool IsEmpty() const { return count_ < 1; }
    bool IsFull() const { return count_ >= capacity_; }
    int32_t GetCount() const { return count_; }
    int32_t GetCapacity() const { return capacity_; }
    int32_t GetReadIndex() const { return read_; }
    int32_t GetWriteIndex() const { return write_; }

    void Lock() { monitor_.Enter(); }
    void Unlock() { monitor_.Leave(); }

private:
    friend class RingBufferIterator;
    void TakeLocked(void* out);
    int32_t Next(int32_t index) const { return index + 1 >= capacity_ ? 0 : index + 1; }

    Monitor monitor_;
    MonitorCondition notFull_;
    MonitorCondition notEmpty_;
    int32_t recordSize_;
    int32_t capacity_;
    // Unfilled: a queue's pages become resident only as far as records have reached.
    std::unique_ptr<uint8_t[]> storage_;
    // Read without the monitor by IsEmpty, IsFull and GetCount.
    std::atomic<int32_t> count_ = 0;
    int32_t read_ = 0;
    int32_t write_ = 0;
    bool closed_ = false;
};

// Walks the queued records from the oldest to the newest; hold the buffer's lock meanwhile.
class RingBufferIterator : public LObject {
public:
    explicit RingBufferIterator(RingBuffer& buffer) : buffer_(buffer) {}
    ~RingBufferIterator() override = default;

    void First() { position_ = buffer_.read_; }
    void Last() { position_ = buffer_.write_ - 1 < 0 ? buffer_.capacity_ - 1 : buffer_.write_ - 1; }
    void Next() {
        if (buffer_.Next(position_) != buffer_.write_) position_ = buffer_.Next(position_);
    }
    void Prev() {
        if (position_ != buffer_.read_) position_ = position_ - 1 < 0 ? buffer_.capacity_ - 1 : position_ - 1;
    }
    bool IsFirst() const { return position_ == buffer_.read_; }
    bool IsLast() const { return buffer_.Next(position_) == buffer_.write_; }
    void* Current() const { return buffer_.storage_.get() + size_t(position_) * size_t(buffer_.recordSize_); }

private:
    RingBuffer& buffer_;
    int32_t position_ = -1;
};
