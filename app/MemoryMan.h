// The memory manager behind the global operator new and operator delete: 16-byte aligned
// blocks with undefined contents, exhaustion reported by throwing std::bad_alloc (what library
// code and noexcept paths expect of operator new); the entry point and the worker error relay
// show it as an out-of-memory error. In the address sanitizer build the plain allocator serves
// operator new and delete, so that the sanitizer sees every block exactly; the normal and the
// thread sanitizer builds run this one.
#pragma once

#include <cstddef>

#include "app/Singleton.h"

class MemoryMan : public Singleton<MemoryMan> {
public:
    static constexpr size_t kAlignment = 16;

    MemoryMan() = default;

    // Every block keeps the start of its raw area in the pointer-sized word just before it.
    static void* Allocate(size_t size, size_t alignment = kAlignment);
    static void* AllocateFilled(size_t size, int value);
    // Null instead of throwing std::bad_alloc when the heap is exhausted.
    static void* TryAllocate(size_t size, size_t alignment = kAlignment) noexcept;
    static void Free(void* block) noexcept;
};

// The global form of MemoryMan::AllocateFilled.
void* AllocateFilled(size_t size, int value);
