// The client on a real X display: text typed into its window through the X test extension
// reaches the panes as character events, and Alt+F4 ends it.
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

// Runs inside the virtual display: starts the client, waits for its start-up to end, focuses
// its window, types, asks to close it with Alt+F4 and prints what the client printed. Every
// step is bounded.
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
timeout 3 xdotool type --delay 40 'Hi there'
timeout 2 xdotool key Return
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

TEST(Typing, TextTypedIntoTheWindowArrivesAsCharacterEvents) {
    if (!testsupport::HaveProgram("xvfb-run")) FAIL() << "xvfb-run is not installed (tools/install-deps.sh provides it)";
    testsupport::TempDir dir;
    testsupport::ChildProcess run(
        "/usr/bin/env",
        {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "/bin/sh", "-c", kScript, "sh", dir.Join("client.log"),
         testsupport::TestProgramFolder() + "/input_client"},
        testsupport::XvfbEnvironment(dir));
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(run.Wait(30s), 0) << run.Output() << run.Errors();

    std::u16string typed;
    bool closed = false;
    bool ended = false;
    for (const std::string& line : run.OutputLines()) {
        if (line.rfind("char ", 0) == 0) typed += static_cast<char16_t>(std::stoul(line.substr(5), nullptr, 16));
        if (line == "close") closed = true;
        if (line == "status 0") ended = true;
    }
    EXPECT_EQ(typed, u"Hi there\r") << run.Output();
    EXPECT_TRUE(closed) << run.Output();
    EXPECT_TRUE(ended) << run.Output();
}

}  // namespace
