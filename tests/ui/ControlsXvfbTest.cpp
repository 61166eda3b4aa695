// The controls in the client's real window under a virtual display: the X test extension clicks,
// holds, drags and turns the wheel over a button, a check box, a radio group, a slider and a
// scrollable list, and the notifications the driver prints come in the order the user acted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;

// Window coordinates (x y) of the driver's controls: button 120..199 x 120..149, check box at
// 220, radio items at 300, 330, 360 (16 x 16, row 120), slider row 180..195 from 120 (decrease
// arrow 120..135, thumb at 136 while 0), list 120..235 x 250..449 with its bar at 220..235.
constexpr char kScript[] = R"(
out="$1"; client="$2"
"$client" > "$out" 2>&1 &
pid=$!
tries=0
until grep -q '^ready$' "$out"; do
    tries=$((tries + 1))
    if [ $tries -gt 80 ] || ! kill -0 $pid 2>/dev/null; then echo "no start"; kill $pid; cat "$out"; exit 3; fi
    sleep 0.1
done
window=$(timeout 3 xdotool search --sync --pid $pid | tail -n 1)
if [ -z "$window" ]; then echo "no window"; kill $pid; cat "$out"; exit 4; fi
timeout 3 xdotool windowfocus --sync "$window"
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
timeout 2 xdotool key alt+F4
tries=0
while kill -0 $pid 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 30 ]; then echo "still running"; kill $pid; break; fi
    sleep 0.1
done
wait $pid
status=$?
cat "$out"
echo "status $status"
)";

bool HaveProgram(const char* name) {
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        if (access((std::string(folder) + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// The lines of `wanted` appear in `lines` in this order (others may come between).
testing::AssertionResult InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    size_t next = 0;
    for (const std::string& line : lines)
        if (next < wanted.size() && line == wanted[next]) ++next;
    if (next == wanted.size()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "missing \"" << wanted[next] << "\"";
}

TEST(ControlsOnScreen, ClicksDragsAndTheWheelReachTheControls) {
    if (!HaveProgram("xvfb-run") || !HaveProgram("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testsupport::TempDir dir;
    dir.MakeDir("runtime");
    dir.MakeDir("config");
    testsupport::ChildProcess run(
        "/usr/bin/env",
        {"xvfb-run", "-a", "-s", "-screen 0 800x600x24", "/bin/sh", "-c", kScript, "sh", dir.Join("client.log"),
         testsupport::TestProgramFolder() + "/controls_client"},
        {{"XDG_RUNTIME_DIR", dir.Join("runtime")},
         {"XDG_CONFIG_HOME", dir.Join("config")},
         {"SDL_VIDEODRIVER", "x11"},
         {"MORVAI_MESSAGEBOX", "stderr"},
         {"LC_ALL", "C.UTF-8"},
         // The desktop bus library SDL loads on a real display keeps memory to the end of the
         // process; the controls' own memory is checked by the headless tests.
         {"ASAN_OPTIONS", std::string(getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "") + ":detect_leaks=0"}});
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(run.Wait(60s), 0) << run.Output() << run.Errors();
    const std::vector<std::string> lines = run.OutputLines();
    EXPECT_TRUE(InOrder(lines, {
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
