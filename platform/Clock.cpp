#include "platform/Clock.h"

#include <time.h>

#include <atomic>
#include <cerrno>

namespace platform {

uint32_t TickCount() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void Sleep(uint32_t ms) {
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

int64_t TimeSeconds() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec);
}

namespace {
// One generator per process, as the program's single-threaded C runtime had; the atomic keeps
// concurrent callers from tearing it.
std::atomic<uint32_t> g_randomState{1};
}  // namespace

void SeedRandom(uint32_t seed) { g_randomState.store(seed, std::memory_order_relaxed); }

int Random() {
    uint32_t state = g_randomState.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = state * 214013u + 2531011u;
    } while (!g_randomState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

}  // namespace platform

