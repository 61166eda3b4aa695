// The front end end to end on a virtual display: the test server program on a free port with
// its control lines, a client (the real one in a generated world, or the menu driver) started
// with "127.0.0.1 PORT", driven with xdotool by keys and by clicks at the centres of the
// generated default skin's controls, and judged by the server's log and the UI trace.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"
#include "tools/worldgen/lib/DefaultSkin.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// "Y X": the screen centre of a control of the default skin (holders sit at the origin).
std::string Centre(int kind, size_t index) {
    const worldgen::SkinDesc skin = worldgen::DefaultSkinDesc();
    const worldgen::SkinDialogDesc& d = skin.dialogs.at(static_cast<size_t>(kind));
    const worldgen::SkinControlDesc& c = d.controls.at(index);
    return std::to_string(d.y + (c.top + c.bottom) / 2) + " " + std::to_string(d.x + (c.left + c.right) / 2);
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Starts the server and the client, waits for the client's ready line, focuses its window, runs
// the actions (shell functions: waitfor FILE PATTERN [COUNT], click Y X, typeit TEXT, key KEY,
// control LINE; files: $out the client's output, $trace the UI trace, $slog the server log),
// ends the client with Alt+F4, stops the server and prints the client's output and its status.
struct Road {
    std::string serverArgs;
    // The client program, started in its folder with "127.0.0.1 PORT" and clientEnv before it
    // ("NAME=VALUE ...").
    std::string client;
    std::string clientEnv;
    // A line the client prints when it is ready (empty: its window is enough).
    std::string ready;
    std::string actions;
    // Shell commands run as soon as the window is shown (their output comes before the client's).
    std::string atWindow;
};

std::string RoadScript(const std::string& dir, const std::string& server, const Road& road) {
    std::string s = std::string(testsupport::kMainWindowShell) + "dir=" + Quoted(dir) + "; ready=" + Quoted(road.ready) + R"sh(
out="$dir/client.log"; trace="$dir/trace.txt"; slog="$dir/server.log"
: > "$trace"; : > "$slog"
waitfor() {
    tries=0
    until [ "$(grep -c -- "$2" "$1" 2>/dev/null)" -ge "${3:-1}" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 150 ]; then echo "timeout: $2 in $1"; return 1; fi
        sleep 0.1
    done
}
# Waits up to COUNT tenths of a second for the pattern in the file.
settle() {
    n=0
    while [ $n -lt "$3" ]; do
        grep -q -- "$2" "$1" 2>/dev/null && return 0
        n=$((n + 1))
        sleep 0.1
    done
    return 1
}
# Two moves, so that the client hears a motion to the spot before the button: a button alone
# would be taken where the pointer was last seen moving.
click() {
    timeout 2 xdotool mousemove --window "$window" "$2" "$(($1 - 1))" mousemove --window "$window" "$2" "$1" click 1
}
typeit() { timeout 10 xdotool type --delay 40 "$1"; }
key() { timeout 2 xdotool key "$1"; }
control() { echo "$1" >&3; }
# Presses the key until the pattern is in the file: a video that ends on a key may not be up yet.
pressuntil() {
    tries=0
    until grep -q -- "$3" "$2" 2>/dev/null; do
        tries=$((tries + 1))
        if [ $tries -gt 40 ]; then echo "timeout: $3 in $2"; return 1; fi
        timeout 2 xdotool key "$1"
        # Room for the press to be taken before the next one: a press too many goes to the
        # next step.
        settle "$2" "$3" 20 && return 0
    done
}
# The same with a click at Y X.
clickuntil() {
    tries=0
    until grep -q -- "$4" "$3" 2>/dev/null; do
        tries=$((tries + 1))
        if [ $tries -gt 50 ]; then echo "timeout: $4 in $3"; return 1; fi
        click "$1" "$2"
        # A second click while the first is still being answered would open the next step
        # twice or land on it.
        settle "$3" "$4" 30 && return 0
    done
}
mkfifo "$dir/control"
)sh" + Quoted(server) + " --port 0 --control --log \"$slog\" " + road.serverArgs +
                    R"sh( < "$dir/control" > "$dir/server.out" 2>&1 &
spid=$!
exec 3> "$dir/control"
waitfor "$dir/server.out" '^listening' || { kill $spid; exit 5; }
port=$(sed -n 's/^listening 127.0.0.1 //p' "$dir/server.out")
cd "$(dirname )sh" + Quoted(road.client) + R"sh()"
env MORVAI_UITRACE="$trace" )sh" + road.clientEnv + " " +
                    Quoted(road.client) + R"sh( 127.0.0.1 $port > "$out" 2>&1 &
pid=$!
if [ -n "$ready" ]; then waitfor "$out" "$ready" || { kill $pid $spid; cat "$out"; exit 3; }; fi
window=$(mainwindow $pid)
if [ -z "$window" ]; then echo "no window"; kill $pid $spid; cat "$out"; exit 4; fi
)sh" + road.atWindow + R"sh(
timeout 3 xdotool windowfocus --sync "$window"
run() {
)sh" + road.actions + R"sh(
}
run || echo "actions failed"
timeout 2 xdotool key alt+F4
tries=0
while kill -0 $pid 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 50 ]; then echo "still running"; kill $pid; break; fi
    sleep 0.1
done
wait $pid
status=$?
kill $spid; wait $spid
exec 3>&-
cat "$out"
echo "status $status"
)sh";
    return s;
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

size_t Count(const std::vector<std::string>& lines, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
}

class FrontEndXvfb : public ::testing::Test {
protected:
    std::string BuildFolder() const { return fs::path(testsupport::TestProgramFolder()).parent_path().string(); }
    std::string Server() const { return BuildFolder() + "/tools/testserver"; }
    std::string MenuDriver() const { return testsupport::TestProgramFolder() + "/menu_client"; }
    // The real client in a freshly generated world of its own.
    std::string WorldClient() {
        const fs::path world = dir.Join("world");
        const std::string command = Quoted(BuildFolder() + "/tools/worldgen") + " " + Quoted(world.string());
        EXPECT_EQ(std::system(command.c_str()), 0);
        fs::copy_file(fs::path(BuildFolder()) / "morvai", world / "morvai");
        return (world / "morvai").string();
    }

    std::unique_ptr<testsupport::ChildProcess> Run(const std::string& script) {
        EXPECT_TRUE(testsupport::HaveProgram("xvfb-run") && testsupport::HaveProgram("xdotool"));
        return std::make_unique<testsupport::ChildProcess>(
            "/usr/bin/env",
            std::vector<std::string>{"xvfb-run", "-a", "-s", "-screen 0 800x600x24", "/bin/sh", "-c", script},
            testsupport::XvfbEnvironment(dir));
    }
    std::vector<std::string> Trace() const { return Lines(dir.Join("trace.txt")); }
    std::vector<std::string> ServerLog() const { return Lines(dir.Join("server.log")); }

    testsupport::TempDir dir;
};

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
    const auto run = Run(RoadScript(dir.Path(), Server(),
                                    {"--language 1 --account tester:hunter2", MenuDriver(), "", "^ready", actions, ""}));
    ASSERT_TRUE(run->Started());
    ASSERT_EQ(run->Wait(90s), 0) << run->Output() << run->Errors();
    EXPECT_TRUE(testsupport::InOrder(run->OutputLines(), {"status 0"})) << run->Output();
    EXPECT_EQ(Count(run->OutputLines(), "actions failed"), 0u) << run->Output();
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
                                "waitfor \"$out\" '^seen 0' 2 || return 1\n"
                                "clickuntil " + Centre(0, 1) + " \"$out\" '^dialog 1 up' || return 1\n"
                                "typeit tester\n"
                                "click " + Centre(1, 3) + "; typeit hunter2\n"
                                "key Return\n"
                                "waitfor \"$trace\" '^enter-game$' || return 1\n";
    const auto run = Run(RoadScript(dir.Path(), Server(),
                                    {"--language 1 --account tester:hunter2", MenuDriver(), "", "^ready", actions, ""}));
    ASSERT_TRUE(run->Started());
    ASSERT_EQ(run->Wait(90s), 0) << run->Output() << run->Errors();
    EXPECT_TRUE(testsupport::InOrder(run->OutputLines(), {"status 0"})) << run->Output();
    EXPECT_EQ(Count(run->OutputLines(), "actions failed"), 0u) << run->Output();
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
    return "key Escape\n"
           "pressuntil space \"$trace\" '^build 27$' || return 1\n"
           // Enter connects once the list has come and its row is chosen; a press that comes
           // when the terms are already up agrees to them.
           "pressuntil Return \"$trace\" '^build 28$' || return 1\n"
           "pressuntil Return \"$trace\" '^close 28$' || return 1\n"
           "pressuntil space \"$trace\" '^build 0$' || return 1\n"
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

void ExpectLoginRoad(testsupport::ChildProcess& run, const std::vector<std::string>& trace,
                     const std::vector<std::string>& log) {
    EXPECT_EQ(Count(run.OutputLines(), "actions failed"), 0u) << run.Output() << testing::PrintToString(trace);
    EXPECT_TRUE(testsupport::InOrder(run.OutputLines(), {"status 0"})) << run.Output();
    EXPECT_TRUE(testsupport::InOrder(trace, {"build 27", "build 28", "build 0", "build 1",
                                             "alert TThe password is wrong.", "enter-game"}))
        << testing::PrintToString(trace);
    EXPECT_EQ(Count(log, "C 3 CLoginPacket"), 2u) << testing::PrintToString(log);
}

TEST_F(FrontEndXvfb, LoginRoad) {
    const auto run = Run(RoadScript(dir.Path(), Server(),
                                    {"--language 1 --account tester:hunter2", WorldClient(), "", "", LoginRoadActions(), ""}));
    ASSERT_TRUE(run->Started());
    ASSERT_EQ(run->Wait(120s), 0) << run->Output() << run->Errors();
    ExpectLoginRoad(*run, Trace(), ServerLog());
}

TEST_F(FrontEndXvfb, LoginRoadArmour) {
    const auto run = Run(RoadScript(
        dir.Path(), Server(),
        {"--armour --language 1 --account tester:hunter2", WorldClient(), "", "", LoginRoadActions(), ""}));
    ASSERT_TRUE(run->Started());
    ASSERT_EQ(run->Wait(120s), 0) << run->Output() << run->Errors();
    ExpectLoginRoad(*run, Trace(), ServerLog());
    EXPECT_GE(Count(ServerLog(), "connected (armour)"), 1u);
}

// Language 3: the window is shown only once the terms have come; logo, intro and terms lead to
// the login dialog with the id locked and the focus on the password (a click on the id field
// leaves the focus where it is); Esc ends the client with 0.
TEST_F(FrontEndXvfb, LanguageThreeRoad) {
    const std::string actions = "key Escape\n"
                                "pressuntil space \"$trace\" '^build 28$' || return 1\n"
                                "key Return\n"
                                "waitfor \"$trace\" '^build 1$' || return 1\n"
                                "waitfor \"$trace\" '^focus ' || return 1\n"
                                "click " + Centre(1, 2) + "\n"
                                "key Escape\n";
    const std::string atWindow = "echo \"terms at the window: $(grep -c 'S 96 SStipulationPacket 1' \"$slog\")\"";
    const auto run = Run(RoadScript(dir.Path(), Server(),
                                    {"--language 3 --account tester:hunter2", WorldClient(),
                                     "LC_ALL=zh_TW.UTF-8 LANG=zh_TW.UTF-8", "", actions, atWindow}));
    ASSERT_TRUE(run->Started());
    ASSERT_EQ(run->Wait(120s), 0) << run->Output() << run->Errors();
    const std::vector<std::string> trace = Trace();
    EXPECT_EQ(Count(run->OutputLines(), "actions failed"), 0u) << run->Output() << testing::PrintToString(trace);
    EXPECT_TRUE(testsupport::InOrder(run->OutputLines(), {"terms at the window: 1", "status 0"})) << run->Output();
    EXPECT_TRUE(testsupport::InOrder(trace, {"build 28", "build 1", "focus TextEditControlPane"}))
        << testing::PrintToString(trace);
    // One focus change in the login dialog: the click on the locked id took none.
    EXPECT_EQ(Count(trace, "focus "), 1u) << testing::PrintToString(trace);
    EXPECT_EQ(Count(trace, "build 0"), 0u);
}

}  // namespace
