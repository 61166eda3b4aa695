/*
 * Starts an Xvfb server and drives a client on it from outside, with xdotool for keys and mouse
 * and xwd for pictures. Each action is a separate short-lived process run through Tool.
 * AttachWindow must succeed before the mouse calls mean anything: it finds the client's window and
 * works out where the picture lies in it. Spot uses that to turn picture positions into screen
 * positions. Tests give positions as y, x on the 800 x 600 picture, whatever the window's size.
 */
#include "tests/support/VirtualDisplay.h"

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "tests/support/ChildProcess.h"

namespace testsupport {

namespace {

using namespace std::chrono_literals;

constexpr int kPictureWidth = 800, kPictureHeight = 600;

// "Position: X,Y (screen: 0)" and "Geometry: WxH" of xdotool's window report.
bool ReadGeometry(const std::string& report, int* x, int* y, int* width, int* height) {
    const size_t position = report.find("Position: ");
    const size_t geometry = report.find("Geometry: ");
    return position != std::string::npos && geometry != std::string::npos &&
           std::sscanf(report.c_str() + position, "Position: %d,%d", x, y) == 2 &&
           std::sscanf(report.c_str() + geometry, "Geometry: %dx%d", width, height) == 2;
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::string& size) {
    // The server writes its display number to standard output once it takes connections.
    server_ = std::make_unique<ChildProcess>(
        "/usr/bin/env", std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", size + "x24", "-nolisten", "tcp"},
        std::map<std::string, std::optional<std::string>>{});
    if (!server_->Started()) return;
    const std::optional<std::string> number = server_->WaitForLineStarting("", 10s);
    if (number && !number->empty()) name_ = ":" + *number;
}

VirtualDisplay::~VirtualDisplay() {
    if (!server_) return;
    server_->Signal(SIGTERM);
    server_->Wait(5s);
}

// A key or mouse tool is waited for this long: on a loaded machine starting it can take seconds,
// and a tool cut short sends nothing, which fails the test as a lost key or click.
constexpr std::chrono::milliseconds kInputLimit = std::chrono::seconds(10);

// Env finds the tool on the PATH, and DISPLAY is set for that process only. The output is handed
// over even when the tool failed; a tool still running at the limit has no status and counts as
// failed.
bool VirtualDisplay::Tool(const std::vector<std::string>& args, std::chrono::milliseconds limit, std::string* out) {
    ChildProcess tool("/usr/bin/env", args, {{"DISPLAY", name_}});
    const std::optional<int> status = tool.Wait(limit);
    if (out) *out = tool.Output();
    return status == 0;
}

bool VirtualDisplay::AttachWindow(pid_t pid, std::chrono::milliseconds limit) {
    int screenWidth = 0, screenHeight = 0;
    std::string screen;
    // Should this fail, both sizes stay 0 and in practice only an 800 x 600 window is accepted
    // below.
    if (Tool({"xdotool", "getdisplaygeometry"}, 2s, &screen))
        std::sscanf(screen.c_str(), "%d %d", &screenWidth, &screenHeight);
    const auto end = std::chrono::steady_clock::now() + limit;
    for (int round = 0; window_.empty(); ++round) {
        // Signal 0 sends nothing and only asks whether the process exists, so a client that died
        // ends the wait before the limit.
        if (std::chrono::steady_clock::now() >= end || kill(pid, 0) != 0) return false;
        // Looked for again every 50 ms while the client starts.
        if (round > 0) std::this_thread::sleep_for(50ms);
        std::string found;
        Tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, 2s, &found);
        std::istringstream windows(found);
        for (std::string window; windows >> window && window_.empty();) {
            std::string report;
            int x = 0, y = 0, width = 0, height = 0;
            if (!Tool({"xdotool", "getwindowgeometry", window}, 2s, &report) ||
                !ReadGeometry(report, &x, &y, &width, &height))
                continue;
            // Only a window of the picture's own size or one filling the screen is taken; others
            // of the same process are passed over.
            if ((width != kPictureWidth || height != kPictureHeight) && (width != screenWidth || height != screenHeight))
                continue;
            window_ = window;
            windowX_ = x;
            windowY_ = y;
            // The frame scaled into the window with its aspect kept, centred.
            if (width * kPictureHeight <= height * kPictureWidth) {
                // Cross-multiplied to compare the aspects in whole numbers. A 1280 x 1024 window
                // gives 768000 against 819200, so the width decides: the picture is 1280 x 960
                // with 32 rows free above and below.
                pictureWidth_ = width;
                pictureHeight_ = width * kPictureHeight / kPictureWidth;
            } else {
                // A 1920 x 1080 window is wider than the picture, so the height decides: 1440 x
                // 1080 with 240 columns free on either side.
                pictureHeight_ = height;
                pictureWidth_ = height * kPictureWidth / kPictureHeight;
            }
            pictureX_ = (width - pictureWidth_) / 2;
            pictureY_ = (height - pictureHeight_) / 2;
        }
    }
    return Tool({"xdotool", "windowfocus", "--sync", window_}, 3s);
}

// Takes y before x but returns x before y, as xdotool wants them. With a 1920 x 1080 window at 0,0
// the picture's y 300, x 400 becomes 240 + 720 = 960 and 540. Multiplying before dividing keeps
// the whole-number result exact to the pixel.
std::pair<int, int> VirtualDisplay::Spot(int y, int x) const {
    return {windowX_ + pictureX_ + x * pictureWidth_ / kPictureWidth,
            windowY_ + pictureY_ + y * pictureHeight_ / kPictureHeight};
}

void VirtualDisplay::Key(const std::string& keys) { Tool({"xdotool", "key", keys}, kInputLimit); }

void VirtualDisplay::Type(const std::string& text) { Tool({"xdotool", "type", "--delay", "40", text}, 10s); }

void VirtualDisplay::MoveTo(int y, int x) {
    // The pointer goes to the row above first, so that it really moves and the client gets a
    // motion event even if it already stood on the spot.
    const auto [x0, y0] = Spot(y - 1, x);
    const auto [x1, y1] = Spot(y, x);
    Tool({"xdotool", "mousemove", std::to_string(x0), std::to_string(y0), "mousemove", std::to_string(x1),
          std::to_string(y1)},
         kInputLimit);
}

void VirtualDisplay::Click(int y, int x, int button, int repeat) {
    MoveTo(y, x);
    Tool({"xdotool", "click", "--repeat", std::to_string(repeat), "--delay", "100", std::to_string(button)}, kInputLimit);
}

void VirtualDisplay::ClickHolding(const std::string& keys, int y, int x) {
    MoveTo(y, x);
    // One xdotool run does all three in order, so the key is down for the whole click.
    Tool({"xdotool", "keydown", keys, "click", "1", "keyup", keys}, kInputLimit);
}

void VirtualDisplay::Press(int button) { Tool({"xdotool", "mousedown", std::to_string(button)}, kInputLimit); }

void VirtualDisplay::Release(int button) { Tool({"xdotool", "mouseup", std::to_string(button)}, kInputLimit); }

// Both pairs are y, x. The way is cut into quarters so that the client sees motion while the
// button is down: from 100 to 300 it passes 150, 200 and 250.
void VirtualDisplay::Drag(std::pair<int, int> from, std::pair<int, int> to, int button) {
    MoveTo(from.first, from.second);
    Press(button);
    for (int step = 1; step <= 4; ++step)
        MoveTo(from.first + (to.first - from.first) * step / 4, from.second + (to.second - from.second) * step / 4);
    MoveTo(to.first, to.second);
    Release(button);
}

bool VirtualDisplay::Shot(const std::string& path, Dump* dump) {
    // The whole screen is dumped, not just the window, so positions in the dump are screen
    // positions as Spot gives them.
    if (!Tool({"xwd", "-root", "-silent", "-out", path}, 5s)) return false;
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The dump is written through without a check, so the pointer must not be null.
    return ParseDump(data, *dump);
}

bool VirtualDisplay::ShotUntil(const std::string& path, const std::function<bool(const Dump&)>& check, Dump* dump,
                               std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (Shot(path, dump) && check(*dump)) return true;
        // The time is looked at only after a shot, so even a limit of 0 gives the check one
        // chance.
        if (std::chrono::steady_clock::now() >= end) return false;
    }
}

}  // namespace testsupport
