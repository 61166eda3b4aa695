// The client ending in the world with 300 effects in flight, on a virtual display: loops on the
// player's character and at places around it, sent by the server as raw effect messages, then a
// quit signal or the server's exit offer answered. The client ends by itself within its usual
// time, with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/frontend/XvfbRoad.h"
#include "tests/support/Xvfb.h"

namespace effectexittest {

namespace {

using namespace std::chrono_literals;
using namespace xvfbroad;

// The effect messages (type 41, big-endian fields): for each of 100 rounds the fountain (1) and
// the aura (5) on the player's character, whose id the trace names, and the chimney (2) on the
// tile (20, 16); then the wait until all of them started.
std::string EffectsInFlight() {
    return "id=$(sed -n 's/^player made \\([0-9]*\\) .*/\\1/p' \"$trace\" | head -n 1)\n"
           "hexid=$(printf '%08x' \"$id\")\n"
           "i=0\n"
           "while [ $i -lt 100 ]; do\n"
           "    control \"raw 29${hexid}00000000000100000000\"\n"
           "    control \"raw 29${hexid}00000000000500000000\"\n"
           "    control 'raw 2900140010000000000002000001'\n"
           "    i=$((i + 1))\n"
           "done\n"
           "waitfor \"$trace\" '^effect started' 300 || return 1\n";
}

// Prints "ended after N" in tenths of a second once the client is gone; gives up after 10 s.
constexpr char kTimedEnd[] =
    "t=0\n"
    "while kill -0 $pid 2>/dev/null; do\n"
    "    t=$((t + 1)); [ $t -gt 100 ] && { echo 'no end'; return 1; }\n"
    "    sleep 0.1\n"
    "done\n"
    "echo \"ended after $t\"\n";

class EffectExit : public RoadTest {
protected:
    // The script's output lines; the client ended within 3 s of the way out.
    void Leave(const std::string& wayOut) {
        const std::string actions = RoadToMenu() + LogInFromMenu("tester", "hunter2") +
                                    "waitfor \"$trace\" '^loading cleared$' || return 1\n" + EffectsInFlight() +
                                    wayOut + kTimedEnd;
        const std::string world = dir.Join("world");
        const std::vector<std::string> out =
            Drive({"--language 1 --account tester:hunter2 --world " + Quoted(world), WorldClient(), "", "", actions, ""},
                  150s);
        int tenths = -1;
        for (const std::string& line : out)
            if (line.rfind("ended after ", 0) == 0) tenths = std::stoi(line.substr(12));
        EXPECT_GE(tenths, 0) << testing::PrintToString(out);
        EXPECT_LE(tenths, 30) << testing::PrintToString(out);
    }
};

TEST_F(EffectExit, AQuitSignal) { Leave("kill -INT $pid\n"); }

// The offer's second button: no page, the program ends.
TEST_F(EffectExit, TheExitOfferAnswered) {
    Leave("control 'send SBrowserPacket 1'\n"
          "waitfor \"$trace\" '^alert ' || return 1\n"
          "key Escape\n");
}

}  // namespace

}  // namespace effectexittest
