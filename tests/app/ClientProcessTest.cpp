// The client as a process: the single-instance rule, the "Error" box, quitting during start-up
// and the orderly end on SIGINT.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;

class ClientProcess : public ::testing::Test {
protected:
    // Every client of one test shares its runtime folder (and so its instance lock).
    std::unique_ptr<ChildProcess> Start(const char* fault = nullptr) {
        return std::make_unique<ChildProcess>(
            testsupport::TestProgramFolder() + "/spine_client", std::vector<std::string>{},
            std::map<std::string, std::optional<std::string>>{
                {"XDG_RUNTIME_DIR", dir_.Join("runtime")},
                {"XDG_CONFIG_HOME", dir_.Join("config")},
                {"XDG_STATE_HOME", dir_.Join("state")},
                {"SDL_VIDEODRIVER", "dummy"},
                {"MORVAI_MESSAGEBOX", "stderr"},
                {"LC_ALL", "en_US.UTF-8"},
                {"MORVAI_DRIVER_FAULT", fault ? std::optional<std::string>(fault) : std::nullopt}});
    }

    void SetUp() override {
        dir_.MakeDir("runtime");
        dir_.MakeDir("config");
    }

    testsupport::TempDir dir_;
};

// The steps a client prints from the end of its main loop on.
std::vector<std::string> Tail(const std::vector<std::string>& lines, const std::string& from) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == from) return {lines.begin() + static_cast<ptrdiff_t>(i), lines.end()};
    }
    return {};
}

TEST_F(ClientProcess, SigintEndsARunningClientInOrder) {
    auto client = Start();
    ASSERT_TRUE(client->WaitForLine("Run", 20s)) << client->Output() << client->Errors();
    client->Signal(SIGINT);
    EXPECT_EQ(client->Wait(20s), 0);
    const std::vector<std::string> tail = Tail(client->OutputLines(), "RunEnded");
    ASSERT_FALSE(tail.empty()) << client->Output();
    EXPECT_EQ(tail[1], "-IMEPane");
    EXPECT_EQ(tail.back(), "ShowAdBanner");
}

TEST_F(ClientProcess, AnErrorDuringStartUpReachesTheErrorBox) {
    auto client = Start("throw");
    EXPECT_EQ(client->Wait(20s), 1);
    EXPECT_NE(client->Errors().find("Error: Win32Error: No such file or directory\n"), std::string::npos)
        << client->Errors();
    // Nothing after the failing step runs, and nothing made so far is deleted.
    const std::vector<std::string> lines = client->OutputLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "OpenArchives");
}

TEST_F(ClientProcess, AQuitDuringStartUpStillRunsTheShutdown) {
    auto client = Start("quit");
    EXPECT_EQ(client->Wait(20s), 0);
    const std::vector<std::string> lines = client->OutputLines();
    const std::vector<std::string> tail = Tail(lines, "Run");
    ASSERT_GE(tail.size(), 3u) << client->Output();
    // Start-up ran to its end before the loop, which ended at its first wait.
    EXPECT_EQ(lines[lines.size() - tail.size() - 1], "+MetaDataMan");
    EXPECT_EQ(tail[1], "RunEnded");
    EXPECT_EQ(tail.back(), "ShowAdBanner");
}

TEST_F(ClientProcess, ASecondCopyWaitsFiveSecondsAndLeavesQuietly) {
    auto first = Start();
    ASSERT_TRUE(first->WaitForLine("Run", 20s)) << first->Errors();
    const auto started = std::chrono::steady_clock::now();
    auto second = Start();
    EXPECT_EQ(second->Wait(30s), 0);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, 4900ms);
    // It printed its first line and nothing else: no service, no box.
    EXPECT_EQ(second->Output(), "start\n");
    EXPECT_EQ(second->Errors().find("Error"), std::string::npos) << second->Errors();

    first->Signal(SIGINT);
    EXPECT_EQ(first->Wait(20s), 0);
}

TEST_F(ClientProcess, ASecondCopyRunsWhenTheFirstEndsWithinTheWait) {
    auto first = Start();
    ASSERT_TRUE(first->WaitForLine("Run", 20s)) << first->Errors();
    auto second = Start();
    ASSERT_TRUE(second->WaitForLine("start", 20s));
    // The second is now waiting for the first.
    EXPECT_FALSE(second->WaitForLine("ShowSplash", 1s));
    first->Signal(SIGINT);
    EXPECT_EQ(first->Wait(20s), 0);
    ASSERT_TRUE(second->WaitForLine("Run", 20s)) << second->Output() << second->Errors();
    second->Signal(SIGTERM);
    EXPECT_EQ(second->Wait(20s), 0);
}

// A lock that cannot be taken (here a link planted at its path) lets the client run, and it
// says that it runs unguarded.
TEST_F(ClientProcess, AnUnusableInstanceLockIsReported) {
    ASSERT_EQ(::symlink("/nowhere", dir_.Join("runtime/Zemko.SingleInstance." + std::to_string(::geteuid()) + ".lock")
                                        .c_str()),
              0);
    auto client = Start();
    ASSERT_TRUE(client->WaitForLine("Run", 20s)) << client->Output() << client->Errors();
    client->Signal(SIGINT);
    EXPECT_EQ(client->Wait(20s), 0);
    EXPECT_NE(client->Errors().find("single-instance lock cannot be taken"), std::string::npos)
        << client->Errors();
}

}  // namespace
