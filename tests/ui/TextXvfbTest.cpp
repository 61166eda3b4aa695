// A text edit control in the client's real window under a virtual display: typed Latin text and
// Hangul, BackSpace, Shift+Home, Ctrl+C, End and Ctrl+V through the real X clipboard, while Tab
// and Escape pass the field and reach the pane behind it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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
until grep -q '^ready$' "$out"; do
    tries=$((tries + 1))
    if [ $tries -gt 80 ] || ! kill -0 $pid 2>/dev/null; then echo "no start"; kill $pid; cat "$out"; exit 3; fi
    sleep 0.1
done
window=$(timeout 3 xdotool search --sync --pid $pid | tail -n 1)
if [ -z "$window" ]; then echo "no window"; kill $pid; cat "$out"; exit 4; fi
timeout 3 xdotool windowfocus --sync "$window"
sleep 0.3
k() { timeout 2 xdotool key --window "$window" "$@"; sleep 0.2; }
timeout 3 xdotool type --delay 80 "abc"; sleep 0.2
timeout 3 xdotool type --delay 80 "한"; sleep 0.3
k BackSpace
k shift+Home
k ctrl+c
k End
k ctrl+v
k Tab
k Escape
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

TEST(TextOnScreen, TypingSelectingCopyingAndPastingInAField) {
    if (!HaveProgram("xvfb-run") || !HaveProgram("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testsupport::TempDir dir;
    dir.MakeDir("runtime");
    dir.MakeDir("config");
    testsupport::ChildProcess run(
        "/usr/bin/env",
        {"xvfb-run", "-a", "-s", "-screen 0 800x600x24", "/bin/sh", "-c", kScript, "sh", dir.Join("client.log"),
         testsupport::TestProgramFolder() + "/text_client"},
        {{"XDG_RUNTIME_DIR", dir.Join("runtime")},
         {"XDG_CONFIG_HOME", dir.Join("config")},
         {"SDL_VIDEODRIVER", "x11"},
         {"MORVAI_MESSAGEBOX", "stderr"},
         {"LC_ALL", "C.UTF-8"},
         {"ASAN_OPTIONS", std::string(getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "") + ":detect_leaks=0"}});
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(run.Wait(60s), 0) << run.Output() << run.Errors();
    const std::vector<std::string> lines = run.OutputLines();
    std::vector<std::string> keys;
    std::string text;
    for (const std::string& line : lines) {
        if (line.rfind("key ", 0) == 0) keys.push_back(line);
        if (line.rfind("text ", 0) == 0) text = line;
    }
    // The Hangul syllable arrived: BackSpace took it, not the c.
    EXPECT_EQ(text, "text abcabc") << run.Output();
    // Keys the field leaves to the dialog reach the pane behind it; Home and End, which the field
    // uses, do not.
    const auto seen = [&](const char* key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
    EXPECT_TRUE(seen("key 9")) << run.Output();
    EXPECT_TRUE(seen("key 27")) << run.Output();
    EXPECT_FALSE(seen("key 35")) << run.Output();
    EXPECT_FALSE(seen("key 36")) << run.Output();
}

}  // namespace
