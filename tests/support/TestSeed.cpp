/*
 * Picks the seed, prints it with the running test's name and records it as a property in the
 * test's report.
 */
#include "tests/support/TestSeed.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace testsupport {

uint32_t TestSeed() {
    uint32_t seed;
    if (const char* given = std::getenv("MORVAI_TEST_SEED"); given && *given) {
        // Base 0 takes decimal and hexadecimal alike: 31 and 0x1F give the same seed.
        seed = static_cast<uint32_t>(std::strtoul(given, nullptr, 0));
    } else {
        seed = std::random_device{}();
    }
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::printf("%s.%s: random seed %u (replay with MORVAI_TEST_SEED=%u)\n", test ? test->test_suite_name() : "",
                test ? test->name() : "", seed, seed);
    // Flushed at once, so the seed is not lost in the buffer if the test crashes.
    std::fflush(stdout);
    testing::Test::RecordProperty("seed", std::to_string(seed));
    return seed;
}

}  // namespace testsupport
