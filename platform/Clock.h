// Time and the C runtime's random numbers.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock (wraps after 49.7 days, as the multimedia timer does).
uint32_t TickCount();
void Sleep(uint32_t ms);
// Seconds since the epoch (wall clock).
int64_t TimeSeconds();

// The program's one generator, range 0..32767, with one state per thread (1 until seeded).
constexpr int kRandMax = 32767;
void SeedRandom(uint32_t seed);
int Random();

}  // namespace platform
