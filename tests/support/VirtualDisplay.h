// An X server of a screen test's own (Xvfb, on a display number it picks itself, so that tests
// beside each other never race for one), the client's window on it, and the player's hands:
// keys, typing and the mouse through xdotool, pictures of the screen through xwd. Places are the
// 800 x 600 picture's (Y, X), mapped into the window as the client scales its frame into it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Xvfb.h"

namespace testsupport {

class ChildProcess;

class VirtualDisplay {
public:
    // size: "WIDTHxHEIGHT" of the one screen (24-bit colour).
    explicit VirtualDisplay(const std::string& size = "800x600");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Started() const { return !name_.empty(); }
    // ":N", for DISPLAY.
    const std::string& Name() const { return name_; }

    // Finds the process's shown main window (800 x 600, or the screen's size when it runs full
    // screen; the start-up splash is neither), focuses it and takes its placement. False when
    // none came within the limit or the process ended.
    bool AttachWindow(pid_t pid, std::chrono::milliseconds limit);

    // Key names as xdotool takes them ("Return", "alt+F4").
    void Key(const std::string& keys);
    void Type(const std::string& text);
    // Two moves, so that the client sees a motion onto the spot before a button there: a button
    // alone would be taken where the pointer was last seen moving.
    void MoveTo(int y, int x);
    // repeat clicks 100 ms apart (2: a double click).
    void Click(int y, int x, int button = 1, int repeat = 1);
    // One left click at (y, x) while the keys are held ("ctrl").
    void ClickHolding(const std::string& keys, int y, int x);
    void Press(int button = 1);
    void Release(int button = 1);
    // The button held from one point (y, x) to another, in steps the client sees as a drag.
    void Drag(std::pair<int, int> from, std::pair<int, int> to, int button = 1);
    // The screen's point of the picture's point, as (x, y).
    std::pair<int, int> Spot(int y, int x) const;

    // The whole screen, written to path (an X window dump) and read into dump.
    bool Shot(const std::string& path, Dump* dump);
    // Pictures until one passes the check (the last one taken is in dump and at path); false
    // when none did within the limit.
    bool ShotUntil(const std::string& path, const std::function<bool(const Dump&)>& check, Dump* dump,
                   std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    // Runs an X tool on the display; true when it ended with 0 within the limit.
    bool Tool(const std::vector<std::string>& args, std::chrono::milliseconds limit, std::string* out = nullptr);

    std::unique_ptr<ChildProcess> server_;
    std::string name_;
    std::string window_;
    // The window's place on the screen and the picture's place and size in it.
    int windowX_ = 0, windowY_ = 0;
    int pictureX_ = 0, pictureY_ = 0, pictureWidth_ = 800, pictureHeight_ = 600;
};

}  // namespace testsupport
