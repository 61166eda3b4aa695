// The real client on a virtual display runs the server's scripts at the server list: the
// announced bodies are fetched and cached, pushed runs reply and end, a run under another CRC
// asks for its body again, a clear empties the Script folder, and hostile scripts and broken
// script messages leave the client answering.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/frontend/XvfbRoad.h"
#include "tests/support/Xvfb.h"

namespace scriptxvfbtest {

namespace {

using namespace std::chrono_literals;
using namespace xvfbroad;

class ScriptXvfb : public RoadTest {};

// No key is pressed: the logo and the intro end by themselves.
TEST_F(ScriptXvfb, ServerList) {
    const std::string actions =
        "waitfor \"$trace\" '^ready 27$' || return 1\n"
        "waitfor \"$slog\" 'S 68 SScriptPacket 1 \"inc-lib\"' || return 1\n"
        "control 'script run hello 7 k=v'\n"
        "waitfor \"$slog\" 'script reply hello 7 k=v$' || return 1\n"
        "control 'script run bye 8'\n"
        "waitfor \"$slog\" 'script end bye 8$' || return 1\n"
        "control 'script run hello 9 crc=1234abcd'\n"
        "waitfor \"$slog\" 'C 108 CScriptPacket 0 \"hello\"' 2 || return 1\n"
        "echo \"cached: $(ls \"$dir/world/Script\" | tr '\\n' ' ')\"\n"
        // The body asked for after the clear waits, so the folder is seen as the clear left it.
        "control 'script hold bye'\n"
        "control 'script clear'\n"
        "control 'script run bye 10'\n"
        "waitfor \"$slog\" 'script body bye held' || return 1\n"
        "echo \"cleared: $(ls \"$dir/world/Script\" | tr '\\n' ' ')\"\n"
        "control 'script release bye'\n"
        "waitfor \"$slog\" 'script end bye 10$' || return 1\n"
        "for s in xxe laughs spin deep grow flood badxml badsyntax bigreply; do control \"script run $s 20\"; done\n"
        "for m in inflate big subtype; do control \"bad script-$m\"; done\n"
        "control 'script run hello 30 k=w'\n"
        "waitfor \"$slog\" 'script reply hello 30 k=w$' || return 1\n";
    const std::vector<std::string> out = Drive({"--language 1", WorldClient(), "", "", actions, ""}, 120s);
    EXPECT_TRUE(testsupport::InOrder(out, {"cached: bye.dat hello.dat inc-lib.dat inc-main.dat ", "cleared: "}))
        << testing::PrintToString(out);
    const std::vector<std::string> log = ServerLog();
    EXPECT_TRUE(testsupport::InOrder(log, {"#1 C 108 CScriptPacket 3", "#1 C 108 CScriptPacket 0 \"hello\"",
                                           "#1 script reply hello 7 k=v", "#1 script end bye 8",
                                           "#1 C 108 CScriptPacket 0 \"hello\"", "#1 script end bye 10",
                                           "#1 bad script-inflate", "#1 bad script-big", "#1 bad script-subtype",
                                           "#1 script reply hello 30 k=w"}))
        << testing::PrintToString(log);
    EXPECT_EQ(Count(log, "refused"), 0u) << testing::PrintToString(log);
    EXPECT_EQ(Count(Trace(), "ready 27"), 1u);
}

}  // namespace

}  // namespace scriptxvfbtest
