/*
 * Serves the global operator new and delete from malloc, with each block moved up to the wanted
 * alignment and the malloc address stored in the word before it. Allocation funnels through
 * TryAllocate, and the throwing forms only add the exception. Release needs no size or alignment,
 * since the stored word leads back to the start of the raw area. In a build with MORVAI_SANITIZE
 * defined the operators are left out.
 */
#include "app/MemoryMan.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>


// Referenced by the linker options of the app library, so that this file (and with it the
// replacement operator new and delete) is part of every program.
extern "C" {
// A const at namespace scope has internal linkage by default; this earlier extern declaration
// makes the symbol visible to the linker.
extern const int morvai_memoryman_linked;
const int morvai_memoryman_linked = 1;
}

namespace {

constexpr size_t kWord = sizeof(void*);

// The one memory manager; it has no state, so blocks may come and go before it is built and
// after it is destroyed.
MemoryMan g_memoryMan;

[[noreturn]] void ThrowExhausted() { throw std::bad_alloc(); }

}  // namespace

// With 8-byte words and alignment 16, 23 extra bytes are requested. A raw area at 0x1000 gives
// start 0x1008 and block 0x1010, with the raw address stored at 0x1008. A size of 0 still yields a
// real, non-null block.
void* MemoryMan::TryAllocate(size_t size, size_t alignment) noexcept {
    // Smaller requests, 0 included, are raised to 16, so the power-of-two test below never sees 0.
    if (alignment < kAlignment) alignment = kAlignment;
    if ((alignment & (alignment - 1)) != 0) return nullptr;
    const size_t extra = alignment - 1 + kWord;
    // Without this test a huge size would wrap around in the addition and get a tiny area.
    if (size > SIZE_MAX - extra) return nullptr;
    void* raw = std::malloc(size + extra);
    if (!raw) return nullptr;
    // Rounding up starts one word in, so there is room for the stored address even when the raw
    // area is already aligned.
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + kWord;
    const uintptr_t block = (start + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
    std::memcpy(reinterpret_cast<void*>(block - kWord), &raw, kWord);
    return reinterpret_cast<void*>(block);
}

// Null from TryAllocate becomes std::bad_alloc whatever its cause: an exhausted heap, an oversized
// request or an alignment that is no power of two.
void* MemoryMan::Allocate(size_t size, size_t alignment) {
    void* block = TryAllocate(size, alignment);
    if (!block) ThrowExhausted();
    return block;
}

void* MemoryMan::AllocateFilled(size_t size, int value) {
    void* block = Allocate(size);
    std::memset(block, value & 0xFF, size);
    return block;
}

// Takes only blocks made by TryAllocate. A pointer straight from malloc has no stored address
// before it, and an unrelated word would be freed.
void MemoryMan::Free(void* block) noexcept {
    if (!block) return;
    void* raw;
    std::memcpy(&raw, static_cast<unsigned char*>(block) - kWord, kWord);
    std::free(raw);
}

void* AllocateFilled(size_t size, int value) { return MemoryMan::AllocateFilled(size, value); }

#ifndef MORVAI_SANITIZE

void* operator new(size_t size) { return MemoryMan::Allocate(size); }
void* operator new[](size_t size) { return MemoryMan::Allocate(size); }
// The nothrow forms call TryAllocate directly and so report failure as null.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return MemoryMan::TryAllocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return MemoryMan::TryAllocate(size); }
void* operator new(size_t size, std::align_val_t alignment) {
    return MemoryMan::Allocate(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return MemoryMan::Allocate(size, static_cast<size_t>(alignment));
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return MemoryMan::TryAllocate(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return MemoryMan::TryAllocate(size, static_cast<size_t>(alignment));
}

// The delete forms all end in Free and ignore size and alignment, so a block from any operator new
// above can be released by any of them.
void operator delete(void* block) noexcept { MemoryMan::Free(block); }
void operator delete[](void* block) noexcept { MemoryMan::Free(block); }
void operator delete(void* block, size_t) noexcept { MemoryMan::Free(block); }
void operator delete[](void* block, size_t) noexcept { MemoryMan::Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { MemoryMan::Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { MemoryMan::Free(block); }
void operator delete(void* block, std::align_val_t) noexcept { MemoryMan::Free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { MemoryMan::Free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { MemoryMan::Free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { MemoryMan::Free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    MemoryMan::Free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    MemoryMan::Free(block);
}

#endif
