// The client's window on a real X server (Xvfb): the frames its main loop presents are what the
// X server shows. The picture is taken at the X level, from the root window, since a screenshot
// of the program would read its canvas rather than the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

}  // namespace
