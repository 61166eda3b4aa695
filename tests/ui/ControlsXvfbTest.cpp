// The controls in the client's real window under a virtual display: the X test extension clicks,
// holds, drags and turns the wheel over a button, a check box, a radio group, a slider and a
// scrollable list, and the notifications the driver prints come in the order the user acted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"

namespace {

using namespace std::chrono_literals;

// Window coordinates (x y) of the driver's controls: button 120..199 x 120..149, check box at
// 220, radio items at 300, 330, 360 (16 x 16, row 120), slider row 180..195 from 120 (decrease
// arrow 120..135, thumb at 136 while 0), list 120..235 x 250..449 with its bar at 220..235.
const std::string kControlsScript = testsupport::XvfbClientScript("^ready$", R"(
at() { timeout 2 xdotool mousemove --window "$window" "$1" "$2"; sleep 0.15; }
press() { timeout 2 xdotool mousedown 1; sleep 0.1; }
release() { timeout 2 xdotool mouseup 1; sleep 0.2; }
click() { at "$1" "$2"; press; release; }
click 160 135
click 228 128
click 368 128
at 140 188; press; at 500 188; sleep 0.3; release
at 128 188; press; sleep 0.4; release
at 170 300
for i in 1 2 3; do timeout 2 xdotool click 5; sleep 0.15; done
click 170 300
click 228 440
)");

TEST(ControlsOnScreen, ClicksDragsAndTheWheelReachTheControls) {
    testsupport::TempDir dir;
    const auto child = testsupport::RunClientUnderXvfb(dir, kControlsScript, "controls_client");
    testsupport::ChildProcess& run = *child;
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(run.Wait(60s), 0) << run.Output() << run.Errors();
    const std::vector<std::string> lines = run.OutputLines();
    EXPECT_TRUE(testsupport::InOrder(lines, {
                                   "ld button", "cl button 0 0",                   // a click
                                   "ld check", "cl check 0 1",                     // flipped before it is told
                                   "ld radio", "cl radio 3 2",                     // item 2 is part 3
                                   "ld slider", "vc slider 0 10 0", "vc slider 10 10 1",  // dragged to the end
                                   "ld slider", "vc slider 10 9 0", "vc slider 9 8 0",    // held, repeating
                                   "scroll 1", "scroll 2", "scroll 3",             // three wheel steps
                                   "ld list", "cl list 1 0",                       // a click in the list
                                   "ld list", "scroll 4",                          // its bar's arrow
                                   "status 0",
                               }))
        << run.Output();
}

}  // namespace
