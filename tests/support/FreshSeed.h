// A random generator seeded for the test (fresh each run, printed, or replayed from
// MORVAI_TEST_SEED), its seed named in every failure of the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>

#include "tests/support/TestSeed.h"

namespace testsupport {

inline uint32_t FreshSeed() { return TestSeed(); }

}  // namespace testsupport

// Seeds rng freshly and names the seed in every failure of the test.
#define FRESH_RNG(rng)                                      \
    const uint32_t rng##Seed = testsupport::FreshSeed();    \
    SCOPED_TRACE(testing::Message() << "seed " << rng##Seed); \
    std::mt19937 rng(rng##Seed)
