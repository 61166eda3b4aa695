// The test programs' main: GoogleTest's own, except that a run in which every test that ran was
// skipped ends with kSkippedExit, which CTest reports as skipped. The summary line alone cannot
// tell: a run whose only test failed also reports 0 tests passed.
#include <gtest/gtest.h>

namespace {
constexpr int kSkippedExit = 77;
}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    if (result == 0 && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0) return kSkippedExit;
    return result;
}
