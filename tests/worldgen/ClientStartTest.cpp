// The client started on a generated folder: it reaches its main loop; a missing archive ends
// start-up through the "Error" box; an archive of the wrong size gives the size check's message
// and an orderly quit; in language 3 a road that breaks before the terms ends in the failure box.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "tests/support/ChildProcess.h"
#include "tests/support/SilentListener.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "tools/testserver/lib/TestServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class ClientStart : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path build = fs::path(testsupport::TestProgramFolder()).parent_path();
        world_ = dir_.Join("world");
        // The wrong-size case grows this archive in place.
        ASSERT_TRUE(testsupport::LinkWorld(world_.string(), {"Human/mb003.dat"}));
        // The client finds its folder from its own executable, so it runs from a copy.
        fs::copy_file(build / "morvai", world_ / "morvai");
        dir_.MakeDir("runtime");
        dir_.MakeDir("config");
    }
    std::unique_ptr<testsupport::ChildProcess> Start(std::vector<std::string> args = {},
                                                     const std::string& locale = "en_US.UTF-8") {
        return std::make_unique<testsupport::ChildProcess>(
            (world_ / "morvai").string(), std::move(args),
            std::map<std::string, std::optional<std::string>>{{"XDG_RUNTIME_DIR", dir_.Join("runtime")},
                                                              {"XDG_CONFIG_HOME", dir_.Join("config")},
                                                              {"XDG_STATE_HOME", dir_.Join("state")},
                                                              {"SDL_VIDEODRIVER", "dummy"},
                                                              {"SDL_AUDIODRIVER", "dummy"},
                                                              {"MORVAI_MESSAGEBOX", "stderr"},
                                                              {"LC_ALL", locale}});
    }

    testsupport::TempDir dir_;
    fs::path world_;
};

}  // namespace

TEST_F(ClientStart, ReachesItsMainLoop) {
    auto client = Start();
    EXPECT_EQ(client->Wait(3s), std::nullopt) << "still running: " << client->Errors();
    client->Signal(SIGTERM);
    EXPECT_EQ(client->Wait(30s), 0);
    EXPECT_EQ(client->Errors().find("Error"), std::string::npos) << client->Errors();
}

TEST_F(ClientStart, MissingArchiveEndsStartUp) {
    fs::remove(world_ / "Icon.dat");
    auto client = Start();
    EXPECT_EQ(client->Wait(30s), 1);
    const std::string& errors = client->Errors();
    const size_t box = errors.find("File Open Error: Can't open file : Icon.dat\n");
    ASSERT_NE(box, std::string::npos) << errors;
    EXPECT_NE(errors.find("Error: Win32Error", box), std::string::npos) << errors;
}

TEST_F(ClientStart, WrongSizeQuitsInOrder) {
    fs::resize_file(world_ / "Human" / "mb003.dat", fs::file_size(world_ / "Human" / "mb003.dat") + 1);
    auto client = Start();
    EXPECT_EQ(client->Wait(30s), 1) << "an orderly quit, but after a failure";
    const std::string& errors = client->Errors();
    EXPECT_NE(errors.find("DAT File Error: DAT File Error : \n\nHuman\\mb003.dat\n\nSome game files"),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("Error: Win32Error"), std::string::npos) << errors;
}

// Language 3 opens the window only with the terms. A road that breaks before them (here a key
// the cipher cannot take) ends in the failure box and an orderly quit; a client ended while it
// still waits frees its connect pane (the sanitizer builds report any leak on exit).
TEST_F(ClientStart, LanguageThreeEndsCleanlyWhenTheRoadBreaksBeforeTheTerms) {
    testserver::Options options;
    options.port = 0;
    options.language = 3;
    options.bad = "key0";
    testserver::TestServer server(options);
    ASSERT_TRUE(server.Start());
    auto client = Start({"127.0.0.1", std::to_string(server.Port())}, "zh_TW.UTF-8");
    EXPECT_EQ(client->Wait(30s), 0) << client->Errors();
    EXPECT_NE(client->Errors().find("Morvai: "), std::string::npos) << client->Errors();
    EXPECT_EQ(client->Errors().find("Sanitizer"), std::string::npos) << client->Errors();

    // A server that accepts and never speaks; the client is ended while it waits.
    testsupport::SilentListener silent;
    ASSERT_NE(silent.Port(), 0);
    auto waiting = Start({"127.0.0.1", std::to_string(silent.Port())}, "zh_TW.UTF-8");
    // Signalled only once it has connected: before its handlers are in place a signal would end
    // it the default way, which is not what this checks.
    ASSERT_TRUE(silent.WaitForConnection(30s)) << waiting->Errors();
    ASSERT_EQ(waiting->Wait(500ms), std::nullopt) << waiting->Errors();
    waiting->Signal(SIGINT);
    EXPECT_EQ(waiting->Wait(30s), 0) << waiting->Errors();
    EXPECT_EQ(waiting->Errors().find("Sanitizer"), std::string::npos) << waiting->Errors();
}
