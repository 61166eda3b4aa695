/*
 * Checks the memory manager through plain addresses: a block is aligned, and the pointer-sized
 * word just before it holds the raw start of its allocation. Address and RawStart turn pointers
 * into numbers, so the tests can bound the gap between the two. Sizes close to SIZE_MAX then drive
 * the failure paths, and outside the sanitizer build the same checks run on memory from operator
 * new.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "app/Error.h"
#include "app/MemoryMan.h"

namespace {

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The raw start kept in the pointer-sized word before the block.
uintptr_t RawStart(const void* block) {
    // Copied bytewise, so the word is read without assuming a uintptr_t object lives there. The
    // block must come from the manager, otherwise the bytes before it mean nothing.
    uintptr_t raw;
    std::memcpy(&raw, static_cast<const unsigned char*>(block) - sizeof(void*), sizeof raw);
    return raw;
}

TEST(MemoryMan, BlocksAreAlignedAndKeepTheirRawStartJustBefore) {
    for (size_t size : {0u, 1u, 3u, 15u, 16u, 17u, 100u, 4096u, 1u << 20}) {
        SCOPED_TRACE(size);
        void* block = MemoryMan::Allocate(size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Address(block) % 16, 0u);
        const uintptr_t raw = RawStart(block);
        EXPECT_LE(raw, Address(block) - sizeof(void*));
        // With 8-byte pointers, a raw start of 0x1009 and a block at 0x1020 put the word at
        // 0x1018, the largest gap of 15.
        EXPECT_GE(raw, Address(block) - sizeof(void*) - 15);
        std::memset(block, 0xAB, size);
        MemoryMan::Free(block);
    }
}

TEST(MemoryMan, LargerAlignmentsAreHonoured) {
    for (size_t alignment : {32u, 64u, 256u, 4096u}) {
        SCOPED_TRACE(alignment);
        void* block = MemoryMan::Allocate(40, alignment);
        EXPECT_EQ(Address(block) % alignment, 0u);
        EXPECT_GE(RawStart(block), Address(block) - sizeof(void*) - (alignment - 1));
        MemoryMan::Free(block);
    }
}

TEST(MemoryMan, ZeroSizedBlocksAreDistinct) {
    void* a = MemoryMan::Allocate(0);
    void* b = MemoryMan::Allocate(0);
    EXPECT_NE(a, b);
    MemoryMan::Free(a);
    MemoryMan::Free(b);
    MemoryMan::Free(nullptr);
}

TEST(MemoryMan, AllocateFilledUsesTheLowByte) {
    // The fill value is cut to a byte as memset does: 0x1C5 becomes 0xC5.
    auto* block = static_cast<unsigned char*>(AllocateFilled(33, 0x1C5));
    for (int i = 0; i < 33; ++i) EXPECT_EQ(block[i], 0xC5) << i;
    MemoryMan::Free(block);
}

TEST(MemoryMan, ExhaustionThrowsBadAlloc) {
    // Adding just an 8-byte word to SIZE_MAX - 4 wraps to 3, so an unchecked sum would get a tiny
    // block instead of failing.
    EXPECT_THROW(MemoryMan::Allocate(SIZE_MAX - 4), std::bad_alloc);
    EXPECT_EQ(MemoryMan::TryAllocate(SIZE_MAX - 4, 64), nullptr);
#ifndef MORVAI_SANITIZE
    // A size the heap refuses (the sanitizer's heap stops the program instead).
    EXPECT_EQ(MemoryMan::TryAllocate(SIZE_MAX / 2), nullptr);
#endif
}

#ifndef MORVAI_SANITIZE
// operator new is served by the memory manager in the normal build (the sanitizer build keeps
// the plain allocator so that overruns are seen).
TEST(MemoryMan, EveryFormOfOperatorNewComesFromTheManager) {
    auto single = std::make_unique<char>('x');
    auto array = std::make_unique<char[]>(7);
    struct alignas(64) Wide {
        char bytes[64];
    };
    auto wide = std::make_unique<Wide>();
    std::unique_ptr<int> nothrow(new (std::nothrow) int(5));
    std::vector<int> vector(100, 1);
    for (const void* block : {static_cast<const void*>(single.get()), static_cast<const void*>(array.get()),
                              static_cast<const void*>(wide.get()), static_cast<const void*>(nothrow.get()),
                              static_cast<const void*>(vector.data())}) {
        EXPECT_EQ(Address(block) % 16, 0u);
        const uintptr_t raw = RawStart(block);
        EXPECT_LE(raw, Address(block) - sizeof(void*));
        // The bound of 63 comes from the widest alignment in the list, 64.
        EXPECT_GE(raw, Address(block) - sizeof(void*) - 63);
    }
    EXPECT_EQ(Address(wide.get()) % 64, 0u);
}

TEST(MemoryMan, OperatorNewThrowsBadAllocWhenExhausted) {
    // Volatile keeps the compiler from working out the size in advance and judging the calls
    // itself.
    volatile size_t huge = SIZE_MAX - 4;
    // The delete[] only runs if the allocation unexpectedly succeeds, and then releases it.
    EXPECT_THROW(::operator delete[](::operator new[](huge)), std::bad_alloc);
    // A library container reports it the way the language lets it.
    EXPECT_THROW(std::vector<char>(size_t{SIZE_MAX / 2}), std::bad_alloc);
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](huge, std::align_val_t{64}, std::nothrow), nullptr);
}
#endif

}  // namespace
