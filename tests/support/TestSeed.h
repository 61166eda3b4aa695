// The seed of a random test: fresh each run and printed, or the one in MORVAI_TEST_SEED, so that
// a failing run can be replayed.
#pragma once

#include <cstdint>

namespace testsupport {

uint32_t TestSeed();

}  // namespace testsupport
