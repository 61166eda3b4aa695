// The memory manager behind the global operator new and operator delete: 16-byte aligned
// blocks with undefined contents, exhaustion reported by throwing a Win32Error by pointer.
// In the sanitizer build the plain allocator serves operator new and delete, so that the
// sanitizer sees every block exactly.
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
    // Null instead of throwing when the heap is exhausted.
    static void* TryAllocate(size_t size, size_t alignment = kAlignment) noexcept;
    static void Free(void* block) noexcept;
};

// The global form of MemoryMan::AllocateFilled.
void* AllocateFilled(size_t size, int value);
