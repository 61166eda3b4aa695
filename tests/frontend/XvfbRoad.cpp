/*
 * Drives a game client through its screens on a virtual X display, against a server started for
 * the same run. The C++ side pastes a Road's settings and shell snippets into one shell script,
 * which Drive runs under xvfb-run and then judges by its printed output. The snippets steer by the
 * client's trace file: a key or click is sent once the trace shows a screen is ready, and the next
 * step waits for the line it should cause. Trace lines pile up over a run, so a step that happens
 * again is told apart by how many times its line has appeared.
 */
#include "tests/frontend/XvfbRoad.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/WorldFolder.h"
#include "tests/support/WorldScreenRig.h"
#include "tests/support/Xvfb.h"

namespace xvfbroad {

namespace fs = std::filesystem;

// The order is Y then X, as the script's click, spot and pointat take their arguments, so the
// result can be pasted straight after them.
std::string Centre(int kind, size_t index) {
    const auto [y, x] = testsupport::SkinControlCentre(kind, index);
    return std::to_string(y) + " " + std::to_string(x);
}

// Makes one literal shell word, so spaces and dollar signs pass unchanged. The text must hold no
// single quote, which would end the word early.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Counts from 1: in round 2 the trace still holds the first login's lines, so both waits need a
// second match and would pass at once with a count of 1. The id and password are pasted bare and
// must be plain shell words. The text belongs inside the script's run function, where "return 1"
// gives up the remaining actions.
std::string LogInFromMenu(const std::string& id, const std::string& password, int round) {
    const std::string n = std::to_string(round);
    return "clickuntil " + Centre(0, 1) + " \"$trace\" '^build 1$' " + n + " || return 1\n"
           "typeit " + id + "\n"
           "click " + Centre(1, 3) + "; typeit " + password + "\n"
           "key Return\n"
           "waitfor \"$trace\" '^enter-game$' " + n + " || return 1\n";
}

// The last step asks for the second '^ready intro$' because the first is already in the trace from
// the opening; without the 2, space would be pressed before the intro had come round again.
std::string RoadToMenu() {
    return "presson Escape '^ready logo$' '^ready intro$' || return 1\n"
           "presson space '^ready intro$' '^build 27$' || return 1\n"
           // Enter connects once the list has come and its row is chosen.
           "presson Return '^ready 27$' '^build 28$' || return 1\n"
           "presson Return '^ready 28$' '^close 28$' || return 1\n"
           "presson space '^ready intro$' '^build 0$' 2 || return 1\n";
}

// road.actions becomes the body of run, so its "return 1" still leads to the client and server
// being shut down. The server's open of the control pipe blocks until exec 3> opens the other end,
// so that line must precede the wait for '^listening', which also yields the port chosen for
// --port 0. placement runs before road.atWindow; a snippet there that resizes the window must call
// it again or clicks miss. In a 1000x600 window it gives pw=800, ph=600, px=100, py=0, so picture
// point Y 300, X 400 is clicked at "500 300".
std::string RoadScript(const std::string& dir, const std::string& server, const Road& road) {
    // An empty road.ready skips the wait for the client's own output. serverArgs and clientEnv are
    // pasted unquoted so that each can hold several words.
    std::string s = std::string(testsupport::kClientShell) + "dir=" + Quoted(dir) + "; ready=" + Quoted(road.ready) + R"sh(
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
# Waits up to TENTHS tenths of a second for the pattern in the file (COUNT times, default once).
settle() {
    n=0
    while [ $n -lt "$3" ]; do
        [ "$(grep -c -- "$2" "$1" 2>/dev/null)" -ge "${4:-1}" ] && return 0
        n=$((n + 1))
        sleep 0.1
    done
    return 1
}
# The window's picture: the 800 x 600 frame scaled into the window with its aspect kept, centred.
placement() {
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    ww=${geometry%x*}; wh=${geometry#*x}
    if [ $((ww * 600)) -le $((wh * 800)) ]; then pw=$ww; ph=$((ww * 600 / 800)); else ph=$wh; pw=$((wh * 800 / 600)); fi
    px=$(((ww - pw) / 2)); py=$(((wh - ph) / 2))
}
# Window coordinates "X Y" of the picture's point Y X.
spot() { echo "$((px + $2 * pw / 800)) $((py + $1 * ph / 600))"; }
# Two moves, so that the client hears a motion to the spot before the button: a button alone
# would be taken where the pointer was last seen moving.
click() {
    timeout 2 xdotool mousemove --window "$window" $(spot "$(($1 - 1))" "$2") mousemove --window "$window" $(spot "$1" "$2") click 1
}
# Waits until the X screen shows pure white in the game pointer's tip at the picture's point
# Y X; that dump is kept as FILE.
seepointer() {
    set -- $(spot "$1" "$2") "$3"
    tries=0
    # The brightest value of the box: full white whatever the converter's quantum depth.
    until xwd -root -silent > "$3" && [ "$(convert "xwd:$3" -crop "$((2 + 4 * pw / 800))x$((2 + 8 * ph / 600))+$1+$2" -format '%[fx:maxima]' info: 2>/dev/null)" = 1 ]; do
        tries=$((tries + 1))
        if [ $tries -gt 50 ]; then
            echo "timeout: pointer at $1 $2 ($(xdotool getmouselocation), window $(xdotool getwindowgeometry "$window" | tr '\n' ' '))"
            return 1
        fi
        sleep 0.1
    done
}
# Moves the pointer to the picture's point Y X, then seepointer.
pointat() {
    timeout 2 xdotool mousemove --window "$window" $(spot "$1" "$2")
    seepointer "$@"
}
# Waits until the window's size is WxH.
waitsize() {
    tries=0
    until [ "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = "$1" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 50 ]; then echo "timeout: window size $1"; return 1; fi
        sleep 0.1
    done
}
typeit() { timeout 10 xdotool type --delay 40 "$1"; }
key() { timeout 2 xdotool key "$1"; }
control() { echo "$1" >&3; }
# Presses KEY once the screen that takes it says so (READY, the COUNTth time, in the trace),
# unless the road has already gone past it (PAST): a video that ends on its own needs no key,
# and a key meant for it must not reach the next screen.
presson() {
    waitfor "$trace" "$2" "${4:-1}" || return 1
    grep -q -- "$3" "$trace" || key "$1"
}
# Clicks at Y X until the pattern is in the file (COUNT times, default once).
clickuntil() {
    tries=0
    until [ "$(grep -c -- "$4" "$3" 2>/dev/null)" -ge "${5:-1}" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 50 ]; then echo "timeout: $4 in $3"; return 1; fi
        click "$1" "$2"
        # A second click while the first is still being answered would open the next step
        # twice or land on it.
        settle "$3" "$4" 30 "${5:-1}" && return 0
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
placement
)sh" + road.atWindow + R"sh(
timeout 3 xdotool windowfocus --sync "$window"
run() {
)sh" + road.actions + R"sh(
}
run || echo "actions failed"
endclient
kill $spid; wait $spid
exec 3>&-
cat "$out"
echo "status $status"
)sh";
    return s;
}

// A file that can't be opened gives an empty list, the same as an empty file. Blank lines are
// kept.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Counts lines, not occurrences: a line holding the text twice adds 1. The match is a plain
// substring, not a pattern.
size_t Count(const std::vector<std::string>& lines, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
}

std::string RoadTest::BuildFolder() const { return fs::path(testsupport::TestProgramFolder()).parent_path().string(); }

// The script changes to the client's own folder before starting it, so a copy placed here runs
// with the linked world as its working directory. copy_file throws if the target exists, so call
// this once per test folder.
std::string RoadTest::WorldClient() {
    const fs::path world = dir.Join("world");
    EXPECT_TRUE(testsupport::LinkWorld(world.string()));
    fs::copy_file(fs::path(BuildFolder()) / "morvai", world / "morvai");
    return (world / "morvai").string();
}

// The -a option picks a free display number, so runs side by side don't collide. The script
// travels as a single argument to sh -c and needs no further quoting.
std::unique_ptr<testsupport::ChildProcess> RoadTest::Run(const std::string& script) {
    EXPECT_TRUE(testsupport::HaveProgram("xvfb-run") && testsupport::HaveProgram("xdotool"));
    return std::make_unique<testsupport::ChildProcess>(
        "/usr/bin/env", std::vector<std::string>{"xvfb-run", "-a", "-s", "-screen 0 " + screen, "/bin/sh", "-c", script},
        testsupport::XvfbEnvironment(dir));
}

// The limit has to outlast the script's own timeouts, about 15 seconds for one waitfor, or their
// messages are lost. The checks don't stop the test, so the lines are returned even after a
// failure.
std::vector<std::string> RoadTest::Drive(const Road& road, std::chrono::seconds limit) {
    const auto run = Run(RoadScript(dir.Path(), Server(), road));
    if (!run->Started()) {
        ADD_FAILURE() << "the road script did not start";
        return {};
    }
    EXPECT_EQ(run->Wait(limit), 0) << run->Output() << run->Errors();
    const std::vector<std::string> out = run->OutputLines();
    // The script ends with an echo and so exits 0 even if its actions gave up or the client ended
    // badly; these two checks catch those cases. A nonzero exit comes from the early stops: 5 for
    // the server, 3 for the ready line, 4 for the window.
    EXPECT_EQ(Count(out, "actions failed"), 0u) << run->Output() << testing::PrintToString(Trace());
    EXPECT_TRUE(testsupport::InOrder(out, {"status 0"})) << run->Output();
    return out;
}

}  // namespace xvfbroad
