// Linked into every test program: a program started by hand on a desktop behaves as under
// CTest, with the headless video and sound drivers and message boxes on standard error, unless
// the caller chose otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class HeadlessEnvironment : public testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("MORVAI_MESSAGEBOX", "stderr", 0);
    }
};

[[maybe_unused]] testing::Environment* const g_headless = testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

}  // namespace
