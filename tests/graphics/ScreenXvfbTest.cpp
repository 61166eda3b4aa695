// The client's window on a real X server (Xvfb): the frames its main loop presents are what the
// X server shows. The picture is taken at the X level, from the root window, since a screenshot
// of the program would read its canvas rather than the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"

namespace {

using namespace std::chrono_literals;

using testsupport::Dump;
using testsupport::ParseDump;

TEST(ScreenOnX, TheWindowShowsTheFramesTheClientDraws) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) FAIL() << "xvfb-run is not installed (tools/install-deps.sh provides it)";
    testsupport::TempDir dir;
    const std::string client = testsupport::TestProgramFolder() + "/screen_client";
    // Waits (bounded) for the first shown frame, dumps the root window, ends the client. The X
    // screen has the frame's size, so the window covering it shows the frame unscaled.
    const std::string script =
        "\"$CLIENT\" > \"$OUT/client.out\" 2> \"$OUT/client.err\" & pid=$!; i=0; "
        "while [ $i -lt 200 ] && ! grep -q '^Drawn$' \"$OUT/client.out\"; do sleep 0.1; i=$((i+1)); done; "
        "xwd -root -silent > \"$OUT/root.xwd\"; kill -INT $pid; wait $pid";
    auto env = testsupport::XvfbEnvironment(dir);
    env["SCRIPT"] = script;
    env["CLIENT"] = client;
    env["OUT"] = dir.Path();
    testsupport::ChildProcess xvfb("/bin/sh",
                                   {"-c", "exec xvfb-run -a -s '-screen 0 800x600x24' /bin/sh -c \"$SCRIPT\""}, env);
    ASSERT_EQ(xvfb.Wait(90s), 0) << xvfb.Output() << xvfb.Errors();
    const std::string out = dir.ReadFile("client.out").value_or("");
    ASSERT_NE(out.find("Drawn\n"), std::string::npos) << out << dir.ReadFile("client.err").value_or("");
    Dump dump;
    ASSERT_TRUE(ParseDump(dir.ReadFile("root.xwd").value_or(""), dump));

    // The frame's edges touch the window's edges: its extent is the non-black bounding box.
    int left = dump.width, top = dump.height, right = -1, bottom = -1;
    for (int y = 0; y < dump.height; ++y) {
        for (int x = 0; x < dump.width; ++x) {
            if (dump.At(x, y) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "nothing shown";
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    // Scaled or not, the aspect is kept.
    EXPECT_NEAR(width * 3, height * 4, 8) << width << " x " << height;
    EXPECT_GE(width, 800);
    const auto at = [&](int x, int y) {
        return dump.At(left + x * width / 800, top + y * height / 600);
    };
    EXPECT_EQ(at(100, 100), 0xFF0000u);
    EXPECT_EQ(at(700, 100), 0x00FF00u);
    EXPECT_EQ(at(100, 500), 0x0000FFu);
    EXPECT_EQ(at(700, 500), 0xFFFFFFu);
    EXPECT_EQ(at(320, 300), 0x000000u);
    EXPECT_EQ(at(400, 300), 0xFFFF00u);
}

// Every pixel of a frame reaches the X server as the plain widening makes it, whichever renderer
// shows it: the renderer and window path chosen for speed change nothing a player sees.
TEST(ScreenOnX, EveryPresentedPixelReachesTheServerUnchanged) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) FAIL() << "xvfb-run is not installed (tools/install-deps.sh provides it)";
    std::mt19937 random(34);
    std::vector<uint16_t> frame(800 * 600);
    for (uint16_t& pixel : frame) pixel = static_cast<uint16_t>(random());
    std::vector<uint32_t> expected(frame.size());
    platform::WidenRow565Reference(frame.data(), expected.data(), static_cast<int>(frame.size()));

    for (const char* renderer : {"--software", "--accelerated"}) {
        SCOPED_TRACE(renderer);
        testsupport::TempDir dir;
        const std::string script =
            "\"$CLIENT\" \"$RENDERER\" > \"$OUT/client.out\" 2> \"$OUT/client.err\" & pid=$!; i=0; "
            "while [ $i -lt 200 ] && ! grep -q '^Drawn$' \"$OUT/client.out\"; do sleep 0.1; i=$((i+1)); done; "
            "xwd -root -silent > \"$OUT/root.xwd\"; kill $pid; wait $pid; true";
        auto env = testsupport::XvfbEnvironment(dir);
        env["SCRIPT"] = script;
        env["CLIENT"] = testsupport::TestProgramFolder() + "/present_frame";
        env["RENDERER"] = renderer;
        env["OUT"] = dir.Path();
        testsupport::ChildProcess xvfb(
            "/bin/sh", {"-c", "exec xvfb-run -a -s '-screen 0 800x600x24' /bin/sh -c \"$SCRIPT\""}, env);
        ASSERT_EQ(xvfb.Wait(90s), 0) << xvfb.Output() << xvfb.Errors();
        ASSERT_NE(dir.ReadFile("client.out").value_or("").find("Drawn\n"), std::string::npos)
            << dir.ReadFile("client.err").value_or("");
        Dump dump;
        ASSERT_TRUE(ParseDump(dir.ReadFile("root.xwd").value_or(""), dump));
        ASSERT_EQ(dump.width, 800);
        ASSERT_EQ(dump.height, 600);
        int wrong = 0;
        int firstX = -1;
        int firstY = -1;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                if (dump.At(x, y) == (expected[static_cast<size_t>(y) * 800 + x] & 0xFFFFFFu)) continue;
                if (wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "first at " << firstX << ", " << firstY;
    }
}

// The main loop's wait leaves SDL's pump out while a young one left nothing behind: an event
// SDL holds without a byte on the X connection still ends the next wait at once.
TEST(ScreenOnX, AnEventSdlHoldsEndsTheWaitRightAfterAPump) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) FAIL() << "xvfb-run is not installed (tools/install-deps.sh provides it)";
    testsupport::TempDir dir;
    auto env = testsupport::XvfbEnvironment(dir);
    env["CLIENT"] = testsupport::TestProgramFolder() + "/present_frame";
    testsupport::ChildProcess xvfb("/bin/sh", {"-c", "exec xvfb-run -a -s '-screen 0 800x600x24' \"$CLIENT\" --wait"}, env);
    ASSERT_EQ(xvfb.Wait(60s), 0) << xvfb.Output() << xvfb.Errors();
    EXPECT_NE(xvfb.Output().find("taken 50 of 50"), std::string::npos) << xvfb.Output() << xvfb.Errors();
}

}  // namespace
