/*
 * Checks a bounded queue of fixed-size records that threads share: Put waits while it is full, Get
 * waits while it is empty, and both copy a record through a pointer. The first test follows the
 * indices and an iterator across the wrap, the others use a second thread to see a waiting Put
 * released by a Get or by Close. Closing refuses new records but leaves the queued ones to be
 * taken.
 */
#include "app/RingBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(RingBufferTest, WrapsAroundItsCapacity) {
    RingBuffer ring(sizeof(int), 3);
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(ring.Put(&i));
    EXPECT_TRUE(ring.IsFull());
    int out = 0;
    ASSERT_TRUE(ring.Get(&out));
    EXPECT_EQ(out, 1);
    ASSERT_TRUE(ring.Get(&out));
    EXPECT_EQ(out, 2);
    const int four = 4;
    ASSERT_TRUE(ring.Put(&four));
    // Three puts brought the write index back to 0, and the fourth used slot 0 and moved it to 1.
    // Two gets moved the read index to 2.
    EXPECT_EQ(ring.GetWriteIndex(), 1);
    EXPECT_EQ(ring.GetReadIndex(), 2);
    EXPECT_EQ(ring.GetCount(), 2);

    // The lock is held for the whole walk, so the indices under the iterator cannot move.
    ring.Lock();
    RingBufferIterator it(ring);
    it.First();
    EXPECT_EQ(*static_cast<int*>(it.Current()), 3);
    EXPECT_FALSE(it.IsLast());
    // From slot 2, the oldest, the iterator wraps to slot 0, the newest.
    it.Next();
    EXPECT_EQ(*static_cast<int*>(it.Current()), 4);
    EXPECT_TRUE(it.IsLast());
    it.Next();  // stays on the newest
    EXPECT_EQ(*static_cast<int*>(it.Current()), 4);
    it.Prev();
    EXPECT_TRUE(it.IsFirst());
    ring.Unlock();

    ASSERT_TRUE(ring.Get(&out));
    EXPECT_EQ(out, 3);
    ASSERT_TRUE(ring.Get(&out));
    EXPECT_EQ(out, 4);
    EXPECT_TRUE(ring.IsEmpty());
}

TEST(RingBufferTest, FullBufferBlocksTheProducerUntilARecordIsTaken) {
    RingBuffer ring(sizeof(int), 1);
    const int first = 1;
    ASSERT_TRUE(ring.Put(&first));
    std::atomic<bool> put{false};
    std::thread producer([&] {
        const int second = 2;
        EXPECT_TRUE(ring.Put(&second));
        put = true;
    });
    // Gives the producer time to reach its Put; the flag must still be unset because the only slot
    // is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(put);
    int out = 0;
    ASSERT_TRUE(ring.Get(&out));
    EXPECT_EQ(out, 1);
    producer.join();
    EXPECT_TRUE(put);
    ASSERT_TRUE(ring.Get(&out));
    EXPECT_EQ(out, 2);
}

TEST(RingBufferTest, ClosingWakesWaitersAndRefusesRecords) {
    RingBuffer ring(sizeof(int), 1);
    const int value = 7;
    ASSERT_TRUE(ring.Put(&value));
    std::thread producer([&] { EXPECT_FALSE(ring.Put(&value)); });
    // The producer is most likely waiting by now, but a Put that comes after Close is refused as
    // well, so the result does not hang on timing.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ring.Close();
    producer.join();
    int out = 0;
    EXPECT_TRUE(ring.TryGet(&out));  // what was queued can still be taken
    EXPECT_FALSE(ring.Get(&out));    // and an empty closed buffer does not wait
    EXPECT_FALSE(ring.Put(&value));
}

}  // namespace
