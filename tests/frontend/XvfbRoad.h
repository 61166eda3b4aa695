// The front end end to end on a virtual display: the test server program on a free port with
// its control lines, a client (the real one in a generated world, or the menu driver) started
// with "127.0.0.1 PORT", driven with xdotool by keys and by clicks at the centres of the
// generated default skin's controls, and judged by the server's log and the UI trace.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace xvfbroad {

// "Y X": the screen centre of a record of the default skin's dialog kind (holders sit at the
// origin). index counts the skin's records, radio items included.
std::string Centre(int kind, size_t index);

std::string Quoted(const std::string& text);

// Starts the server and the client, waits for the client's ready line, focuses its window, runs
// the actions (shell functions: waitfor FILE PATTERN [COUNT], click Y X, clickuntil Y X FILE
// PATTERN [COUNT], typeit TEXT, key KEY, control LINE, pointat Y X FILE, seepointer Y X FILE
// (pointat without moving the pointer), waitsize WxH; $ww x $wh is the window's size at the
// start; files: $out the client's output, $trace the UI trace, $slog the server log; places Y X
// are the 800 x 600 picture's, mapped to the window as it is scaled), ends the client with
// Alt+F4, stops the server and prints the client's output and its status.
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

// Actions: LOGIN on the menu until the login dialog is built, the id, the password, Enter, and
// the wait for the game's entry; the round-th login of the run.
std::string LogInFromMenu(const std::string& id, const std::string& password, int round = 1);
// Actions of the real client in languages 0 and 1 from its start to the menu: the logo (Esc),
// the intro (a key), the server list (Enter), the terms (Enter), the intro.
std::string RoadToMenu();

std::string RoadScript(const std::string& dir, const std::string& server, const Road& road);

std::vector<std::string> Lines(const std::string& path);
// The number of lines holding text.
size_t Count(const std::vector<std::string>& lines, const std::string& text);

class RoadTest : public ::testing::Test {
protected:
    std::string BuildFolder() const;
    std::string Server() const { return BuildFolder() + "/tools/testserver"; }
    std::string MenuDriver() const { return testsupport::TestProgramFolder() + "/menu_client"; }
    // The real client in a freshly generated world of its own.
    std::string WorldClient();

    // Runs a road script under xvfb-run on a screen of this size.
    std::unique_ptr<testsupport::ChildProcess> Run(const std::string& script);
    // Runs the road and checks that it went to its end: the script within the limit, every
    // action done, the client's exit status 0. The script's output lines.
    std::vector<std::string> Drive(const Road& road, std::chrono::seconds limit);
    std::vector<std::string> Trace() const { return Lines(dir.Join("trace.txt")); }
    std::vector<std::string> ServerLog() const { return Lines(dir.Join("server.log")); }

    testsupport::TempDir dir;
    std::string screen = "800x600x24";
};

}  // namespace xvfbroad
