#include "platform/Clock.h"

#include <time.h>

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
// One state per thread, 1 until seeded: a seeded run of draws on one thread (an effect's
// repeatable spread, a script's dice) cannot be disturbed by draws on another.
thread_local uint32_t t_randomState = 1;
}  // namespace

void SeedRandom(uint32_t seed) { t_randomState = seed; }

int Random() {
    t_randomState = t_randomState * 214013u + 2531011u;
    return static_cast<int>((t_randomState >> 16) & 0x7FFF);
}

}  // namespace platform

