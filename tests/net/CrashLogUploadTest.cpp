// The crash logs of earlier runs travel in the hello step of a greeted connection, after the
// tag and before the version message, one exception message each, and are deleted; a mail-mode
// report stays on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/CrashLogSender.h"
#include "app/ExceptionHandler.h"
#include "frontend/FrontConnection.h"
#include "net/CrashLogUploader.h"
#include "tests/net/NetRig.h"
#include "tools/testserver/lib/TestServer.h"

namespace {

using nettest::kLoopback;
using nettest::NetRig;

// Puts two crash logs and a mail report into the rig's home folder, opens a greeted connection
// through FrontConnection and reads the server's log to see what was sent and in which order. The
// uploader has to be installed in CrashLogSender before the greeting is handled, because the logs
// leave during the hello step that follows it. The bool parameter chooses the framing.
class CrashLogUpload : public ::testing::TestWithParam<bool> {};

TEST_P(CrashLogUpload, OldLogsReachTheServerInTheHelloStepAndAreDeleted) {
    testserver::Options options;
    options.port = 0;
    options.armour = GetParam();
    options.language = 1;
    testserver::TestServer server(options);
    ASSERT_TRUE(server.Start());

    NetRig rig;
    const testsupport::TempDir& home = rig.Home();
    std::string longLog = "102.0.R\n";
    while (longLog.size() < 2900) longLog += "0033:00001234 main.cpp Crash\n";
    // Cut to exactly 2900 characters so the length in the server's log is known. The second log
    // has 8 + 14 = 22.
    longLog.resize(2900);
    home.WriteFile("state/Zemko/Crash_mv000.log", longLog);
    home.WriteFile("state/Zemko/Crash_mv001.log", "102.0.R\n0033:00001234\n");
    home.WriteFile("state/Zemko/MailReport000.log", "stack bytes\n");

    ExceptionHandler handler;
    CrashLogUploader uploader;
    CrashLogSender::Install(&uploader);
    ASSERT_TRUE(FrontConnection::OpenGreeted(kLoopback, server.Port()));
    GreetingScanner scanner;
    size_t seen = 0;
    const bool greeted = rig.PumpUntil([&] {
        const std::vector<uint8_t> raw = rig.RawBytes();
        // Without new bytes the pump goes on; otherwise only the part not yet scanned is passed
        // along.
        if (raw.size() <= seen) return false;
        const size_t from = seen;
        seen = raw.size();
        return FrontConnection::OnRawBytes(scanner, raw.data() + from, raw.size() - from);
    });
    // Uninstalled before the result is asserted, so a failed greeting does not leave
    // CrashLogSender with a pointer to a dead local.
    CrashLogSender::Uninstall(&uploader);
    ASSERT_TRUE(greeted);

    // The version message ends the hello step, so once it is logged the lines before it are there
    // too.
    ASSERT_TRUE(server.WaitForLog("C 0 CVersionPacket", 5000));
    std::vector<std::string> order;
    for (const std::string& line : server.Log()) {
        for (const char* wanted : {"tag under", "C 66 CExceptionPacket", "C 0 CVersionPacket"}) {
            if (line.find(wanted) != std::string::npos) order.push_back(line.substr(line.find(wanted)));
        }
    }
    // The folder's order decides which log goes first.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0].rfind("tag under", 0), 0u) << order[0];
    std::vector<std::string> logs{order[1], order[2]};
    // Sorting removes the folder's order from the comparison; as text, "22" comes before "2900".
    std::sort(logs.begin(), logs.end());
    EXPECT_EQ(logs, (std::vector<std::string>{"C 66 CExceptionPacket kind 1 length 22",
                                              "C 66 CExceptionPacket kind 1 length 2900"}));
    EXPECT_EQ(order[3].rfind("C 0 CVersionPacket", 0), 0u) << order[3];
    EXPECT_FALSE(home.ReadFile("state/Zemko/Crash_mv000.log"));
    EXPECT_FALSE(home.ReadFile("state/Zemko/Crash_mv001.log"));
    EXPECT_TRUE(home.ReadFile("state/Zemko/MailReport000.log"));
}

INSTANTIATE_TEST_SUITE_P(BothFramings, CrashLogUpload, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Text" : "Binary"; });

}  // namespace
