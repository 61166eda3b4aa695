// Tests that run a client on a real X server (Xvfb): its environment, and X window dumps (xwd)
// of a TrueColor screen as the tests take them from the root window.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct Dump {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

class ChildProcess;
class TempDir;

// The client's environment on the X server: private runtime and configuration folders made in
// dir, SDL's X driver, message boxes on standard error.
std::map<std::string, std::optional<std::string>> XvfbEnvironment(TempDir& dir);

// Shell text defining `mainwindow PID`, which prints the client's main window, its shown
// 800 x 600 or screen-sized window, waiting up to about 20 s for it (a search by process alone can return the
// start-up splash, which goes away a moment later and takes the pointer moves aimed at it
// along); and `endclient`, which ends the client $pid with Alt+F4, again every 2 s (in the
// world the first one returns to the main menu), killing it after about 8 s, and sets $status
// to its exit code.
extern const char kClientShell[];

// A shell script that drives a client on the X server. It starts the client ($2, its output in
// the file $1), waits for an output line matching readyPattern (grep), finds and focuses its
// window ($window; the client is $pid), runs actions, ends the client with Alt+F4 and prints the
// client's output followed by "status N" with its exit code.
std::string XvfbClientScript(const std::string& readyPattern, const std::string& actions);

// Runs script under xvfb-run on an 800 x 600 x 24 screen with the output file in dir and the test
// program named client, in the client's environment on the X server. Fails the test when
// xvfb-run or xdotool is missing (tools/install-deps.sh provides them).
std::unique_ptr<ChildProcess> RunClientUnderXvfb(TempDir& dir, const std::string& script, const std::string& client);

// The lines of wanted appear in lines in this order (others may come between).
testing::AssertionResult InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted);

bool HaveProgram(const char* name);

// 24 or 32 bits per pixel; false for anything else or a short dump.
bool ParseDump(const std::string& data, Dump& dump);

}  // namespace testsupport
