// A new seed for each run of a random test, printed so that a failure can be replayed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>

namespace testsupport {

inline uint32_t FreshSeed() {
    const uint32_t seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    return seed;
}

}  // namespace testsupport

// Seeds rng freshly and names the seed in every failure of the test.
#define FRESH_RNG(rng)                                      \
    const uint32_t rng##Seed = testsupport::FreshSeed();    \
    SCOPED_TRACE(testing::Message() << "seed " << rng##Seed); \
    std::mt19937 rng(rng##Seed)
