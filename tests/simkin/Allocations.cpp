// Plain statements allocate nothing: the rounds of a loop of assignments and arithmetic on
// locals cost no heap allocation, however many there are.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "SimkinHarness.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// The replacement pairs malloc with free by design; GCC at -O1 takes the inlined pair for a
// mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace simkintest;

namespace {

long AllocationsOf(Fixture& f, int rounds) {
    skRValueArray args{skRValue(int32_t(rounds))};
    skInterpreterScope scope(&f.interpreter);
    skRValue result;
    const long before = g_allocations.load();
    f.exec.method(u"T", args, result);
    return g_allocations.load() - before;
}

TEST(Allocations, PlainStatementsAllocateNothing) {
    Fixture f(u"(n) { x = 0; for i = 0 to n { x = x + i * 2; y = x; if (y > 3) { z = -y; } else { z = \"\"; } } return x; }");
    AllocationsOf(f, 1);  // compiles T
    const long few = AllocationsOf(f, 10);
    const long many = AllocationsOf(f, 10000);
    EXPECT_EQ(many, few);
}

}  // namespace
