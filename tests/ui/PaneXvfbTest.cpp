// A real X server (Xvfb, 800 x 600, so X and the client's coordinates agree): a click made with
// xdotool reaches a pane in its own coordinates, and the X screen shows the game's pointer at
// the mouse.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"

namespace {

using namespace std::chrono_literals;

// Starts the client, focuses its window (nothing is drawn while it is inactive), waits for its
// first frame, moves and clicks, waits until a frame after the click was shown and dumps the
// root window. Every step is bounded.
const std::string kPaneScript = std::string(testsupport::kClientShell) + R"(
out="$1"; client="$2"; dump="$3"
"$client" > "$out" 2>&1 &
pid=$!
waitfor() {
    tries=0
    until grep -q "$1" "$out"; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 $pid 2>/dev/null; then echo "no $1"; kill $pid; cat "$out"; exit 3; fi
        sleep 0.1
    done
}
waitfor '^ready$'
window=$(mainwindow $pid)
if [ -z "$window" ]; then echo "no window"; kill $pid; cat "$out"; exit 4; fi
timeout 3 xdotool windowfocus --sync "$window"
waitfor '^drawn$'
timeout 3 xdotool mousemove 300 200
waitfor '^move 150,200$'
timeout 3 xdotool click 1
waitfor '^click'
waitfor '^shown$'
xwd -root -silent > "$dump"
kill -INT $pid
wait $pid
echo "status $?"
cat "$out"
)";

TEST(PanesOnX, AClickReachesThePaneAndThePointerFollowsTheMouse) {
    if (access("/usr/bin/xvfb-run", X_OK) != 0 || access("/usr/bin/xdotool", X_OK) != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testsupport::TempDir dir;
    testsupport::ChildProcess run(
        "/usr/bin/env",
        {"xvfb-run", "-a", "-s", "-screen 0 800x600x24", "/bin/sh", "-c", kPaneScript.c_str(), "sh", dir.Join("client.log"),
         testsupport::TestProgramFolder() + "/pane_client", dir.Join("root.xwd")},
        testsupport::XvfbEnvironment(dir));
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(run.Wait(60s), 0) << run.Output() << run.Errors();
    const std::string out = run.Output();
    EXPECT_NE(out.find("click 150,200\n"), std::string::npos) << out;
    EXPECT_NE(out.find("status 0\n"), std::string::npos) << out;

    testsupport::Dump dump;
    ASSERT_TRUE(testsupport::ParseDump(dir.ReadFile("root.xwd").value_or(""), dump)) << out;
    ASSERT_GE(dump.width, 800);
    ASSERT_GE(dump.height, 600);
    // The pane's blue, with the arrow's white fill just below and right of its tip at the mouse.
    EXPECT_EQ(dump.At(280, 190), 0x000084u);
    EXPECT_EQ(dump.At(301, 205), 0xFFFFFFu);
    EXPECT_EQ(dump.At(299, 205), 0x000084u);
}

}  // namespace
