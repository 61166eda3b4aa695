#include "platform/QuitSignals.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/Window.h"

namespace {

// In a child process: the first SIGINT only flags the quit, which the main loop's wait reports
// (and keeps reporting); the second ends the process.
TEST(QuitSignalsDeathTest, FirstSignalFlagsTheQuitAndTheSecondEndsTheProcess) {
    EXPECT_EXIT(
        {
            platform::InstallQuitSignals();
            if (platform::IsQuitSignalled()) std::_Exit(2);
            raise(SIGINT);
            std::atomic<bool> quit{false};
            const bool reported = platform::IsQuitSignalled() &&
                                  platform::WaitForMessage(5000, quit) == platform::WaitResult::Quit &&
                                  platform::WaitForMessage(5000, quit) == platform::WaitResult::Quit;
            struct sigaction term {};
            sigaction(SIGTERM, nullptr, &term);
            std::fprintf(stderr, reported && term.sa_handler == SIG_DFL ? "flagged\n" : "missed\n");
            std::fflush(stderr);
            raise(SIGINT);
            std::_Exit(3);
        },
        testing::KilledBySignal(SIGINT), "^flagged\n$");
}

}  // namespace
