// The front end's road on a virtual display: the server list, the terms, the menu, the login
// and the password change, the reconnect, and the language-3 road.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/frontend/XvfbRoad.h"
#include "tests/support/Xvfb.h"

namespace frontendxvfbtest {

namespace {

using namespace std::chrono_literals;
using namespace xvfbroad;

class FrontEndXvfb : public RoadTest {};

TEST_F(FrontEndXvfb, PasswordChangeAtMenu) {
    const std::string actions = "waitfor \"$out\" '^seen 0' || return 1\n"
                                "click " + Centre(0, 3) + "\n"
                                "typeit tester\n"
                                "click " + Centre(0, 6) + "; typeit hunter2\n"
                                "click " + Centre(0, 7) + "; typeit newpass\n"
                                "click " + Centre(0, 8) + "; typeit newpas\n"
                                "key Return\n"
                                "waitfor \"$trace\" '^alert S77$' || return 1\n"
                                "key Return\n"
                                // The repetition field has the focus again with its text selected.
                                "typeit newpass\n"
                                "key Return\n"
                                "waitfor \"$trace\" '^alert TThe password is changed.$' || return 1\n"
                                "key Return\n";
    Drive({"--language 1 --account tester:hunter2", MenuDriver(), "", "^ready", actions, ""}, 90s);
    const std::vector<std::string> trace = Trace();
    EXPECT_TRUE(testsupport::InOrder(trace, {"alert S77", "alert TThe password is changed."}))
        << testing::PrintToString(trace);
    const std::vector<std::string> log = ServerLog();
    EXPECT_EQ(Count(log, "C 38 CChangePasswordPacket"), 1u) << testing::PrintToString(log);
}

TEST_F(FrontEndXvfb, ReconnectAtMenu) {
    const std::string actions = "waitfor \"$out\" '^seen 0' || return 1\n"
                                "control close\n"
                                "waitfor \"$trace\" '^alert S16$' || return 1\n"
                                "key Return\n"
                                "waitfor \"$out\" '^seen 0' 2 || return 1\n" +
                                LogInFromMenu("tester", "hunter2");
    Drive({"--language 1 --account tester:hunter2", MenuDriver(), "", "^ready", actions, ""}, 90s);
    const std::vector<std::string> log = ServerLog();
    EXPECT_TRUE(testsupport::InOrder(log, {"#1 closed by the server", "#2 connected (binary)",
                                           "#2 tag under the default key"}))
        << testing::PrintToString(log);
    EXPECT_EQ(Count(log, "#2 C 0 CVersionPacket"), 1u);
    EXPECT_EQ(Count(log, "#2 C 3 CLoginPacket"), 1u);
    EXPECT_TRUE(testsupport::InOrder(Trace(), {"alert S16", "enter-game"}));
}

// Logo (Esc), intro (a key), the server list (Enter), the terms (Enter), intro, the menu, a
// login with a wrong password and then with the right one.
std::string LoginRoadActions() {
    return RoadToMenu() +
           "clickuntil " + Centre(0, 1) + " \"$trace\" '^build 1$' || return 1\n"
           "typeit tester\n"
           "click " + Centre(1, 3) + "; typeit wrong\n"
           "key Return\n"
           "waitfor \"$trace\" '^alert TThe password is wrong.$' || return 1\n"
           "key Return\n"
           // The password field has the focus again with its text selected.
           "typeit hunter2\n"
           "key Return\n"
           "waitfor \"$trace\" '^enter-game$' || return 1\n";
}

void ExpectLoginRoad(const std::vector<std::string>& trace, const std::vector<std::string>& log) {
    EXPECT_TRUE(testsupport::InOrder(trace, {"build 27", "build 28", "build 0", "build 1",
                                             "alert TThe password is wrong.", "enter-game"}))
        << testing::PrintToString(trace);
    EXPECT_EQ(Count(log, "C 3 CLoginPacket"), 2u) << testing::PrintToString(log);
}

TEST_F(FrontEndXvfb, LoginRoad) {
    Drive({"--language 1 --account tester:hunter2", WorldClient(), "", "", LoginRoadActions(), ""}, 120s);
    ExpectLoginRoad(Trace(), ServerLog());
    // The loading dialog covers the entry; the client ended in the world saves the profile.
    EXPECT_TRUE(testsupport::InOrder(Trace(), {"enter-game", "build 9", "loading shown"}));
    EXPECT_TRUE(dir.ReadFile("world/Profiles/tester.dat"));
}

TEST_F(FrontEndXvfb, LoginRoadArmour) {
    Drive({"--armour --language 1 --account tester:hunter2", WorldClient(), "", "", LoginRoadActions(), ""}, 120s);
    ExpectLoginRoad(Trace(), ServerLog());
    EXPECT_GE(Count(ServerLog(), "connected (armour)"), 1u);
}

// Language 3: the window is shown only once the terms have come; logo, intro and terms lead to
// the login dialog with the id locked and the focus on the password (a click on the id field
// leaves the focus where it is); Esc ends the client with 0.
TEST_F(FrontEndXvfb, LanguageThreeRoad) {
    const std::string actions = "presson Escape '^ready logo$' '^ready intro$' || return 1\n"
                                "presson space '^ready intro$' '^build 28$' || return 1\n"
                                "presson Return '^ready 28$' '^close 28$' || return 1\n"
                                "waitfor \"$trace\" '^build 1$' || return 1\n"
                                "waitfor \"$trace\" '^focus ' || return 1\n"
                                "click " + Centre(1, 2) + "\n"
                                "key Escape\n";
    const std::string atWindow = "echo \"terms at the window: $(grep -c 'S 96 SStipulationPacket 1' \"$slog\")\"";
    const std::vector<std::string> out = Drive({"--language 3 --account tester:hunter2", WorldClient(),
                                     "LC_ALL=zh_TW.UTF-8 LANG=zh_TW.UTF-8", "", actions, atWindow}, 120s);
    const std::vector<std::string> trace = Trace();
    EXPECT_TRUE(testsupport::InOrder(out, {"terms at the window: 1"})) << testing::PrintToString(out);
    EXPECT_TRUE(testsupport::InOrder(trace, {"build 28", "build 1", "focus TextEditControlPane"}))
        << testing::PrintToString(trace);
    // One focus change in the login dialog: the click on the locked id took none.
    EXPECT_EQ(Count(trace, "focus "), 1u) << testing::PrintToString(trace);
    EXPECT_EQ(Count(trace, "build 0"), 0u);
}

}  // namespace

}  // namespace frontendxvfbtest
