// An alert and a skinned dialog in the client's real window under a virtual display: the
// alert's first button and then the dialog's agree button are clicked, and the driver prints the
// alert's answer and the dialog's command.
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

constexpr char kScript[] = R"(
out="$1"; client="$2"
"$client" > "$out" 2>&1 &
pid=$!
tries=0
until grep -q '^agree ' "$out"; do
    tries=$((tries + 1))
    if [ $tries -gt 80 ] || ! kill -0 $pid 2>/dev/null; then echo "no start"; kill $pid; cat "$out"; exit 3; fi
    sleep 0.1
done
window=$(timeout 3 xdotool search --sync --pid $pid | tail -n 1)
if [ -z "$window" ]; then echo "no window"; kill $pid; cat "$out"; exit 4; fi
timeout 3 xdotool windowfocus --sync "$window"
click() {
    set -- $(grep "^$1 " "$out" | head -n 1)
    timeout 2 xdotool mousemove --window "$window" "$3" "$2"; sleep 0.15
    timeout 2 xdotool mousedown 1; sleep 0.1
    timeout 2 xdotool mouseup 1; sleep 0.3
}
click alert
click agree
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

TEST(DialogsOnScreen, AnAlertAndASkinnedDialogAnswerClicks) {
    if (!HaveProgram("xvfb-run") || !HaveProgram("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testsupport::TempDir dir;
    dir.MakeDir("runtime");
    dir.MakeDir("config");
    testsupport::ChildProcess run(
        "/usr/bin/env",
        {"xvfb-run", "-a", "-s", "-screen 0 800x600x24", "/bin/sh", "-c", kScript, "sh", dir.Join("client.log"),
         testsupport::TestProgramFolder() + "/dialogs_client"},
        {{"XDG_RUNTIME_DIR", dir.Join("runtime")},
         {"XDG_CONFIG_HOME", dir.Join("config")},
         {"SDL_VIDEODRIVER", "x11"},
         {"MORVAI_MESSAGEBOX", "stderr"},
         {"LC_ALL", "C.UTF-8"},
         // The desktop bus library SDL loads on a real display keeps memory to the end of the
         // process; the dialogs' own memory is checked by the headless tests.
         {"ASAN_OPTIONS", std::string(getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "") + ":detect_leaks=0"}});
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(run.Wait(60s), 0) << run.Output() << run.Errors();
    EXPECT_TRUE(InOrder(run.OutputLines(), {"answer 1", "command 1 0", "status 0"})) << run.Output();
}

}  // namespace
