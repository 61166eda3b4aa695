// The front end as a player sees it on desktops of three sizes without a window manager: the
// window covers the screen with the picture scaled, the game's pointer is drawn where the X
// pointer is, real clicks reach the buttons drawn under them, the server names and the terms are
// on the picture, and after the login the world takes the place of the closed dialog. Judged by X
// dumps of the root window, and by the client's output, which stays quiet about missing sound.
// Without a window manager the client itself takes the focus back when it is clicked, and the
// game's pointer follows the window growing back under a pointer that stays, as do its clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/frontend/XvfbRoad.h"
#include "tests/support/Xvfb.h"

namespace desktopxvfbtest {

namespace {

using namespace std::chrono_literals;
using namespace xvfbroad;
using testsupport::Dump;

// The picture's place on the screen: 800 x 600 scaled with the aspect kept, centred.
struct Picture {
    int x = 0, y = 0, w = 800, h = 600;
    int X(int logical) const { return x + logical * w / 800; }
    int Y(int logical) const { return y + logical * h / 600; }
};

Picture PictureOn(int screenW, int screenH) {
    Picture p;
    if (screenW * 600 <= screenH * 800) {
        p.w = screenW;
        p.h = screenW * 600 / 800;
    } else {
        p.h = screenH;
        p.w = screenH * 800 / 600;
    }
    p.x = (screenW - p.w) / 2;
    p.y = (screenH - p.h) / 2;
    return p;
}

// The pure white pixels of a logical box: their count and bounding box on the screen.
struct WhiteSpots {
    int count = 0;
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

WhiteSpots WhiteIn(const Dump& d, const Picture& p, int top, int left, int bottom, int right) {
    WhiteSpots s;
    for (int y = p.Y(top); y < std::min(p.Y(bottom), d.height); ++y)
        for (int x = p.X(left); x < std::min(p.X(right), d.width); ++x) {
            if (d.At(x, y) != 0xFFFFFFu) continue;
            ++s.count;
            s.left = std::min(s.left, x);
            s.top = std::min(s.top, y);
            s.right = std::max(s.right, x);
            s.bottom = std::max(s.bottom, y);
        }
    return s;
}

// The pixels of a logical box that show the test world's paving (150, 150, 150).
int PavingIn(const Dump& d, const Picture& p, int top, int left, int bottom, int right) {
    int n = 0;
    for (int y = p.Y(top); y < std::min(p.Y(bottom), d.height); ++y)
        for (int x = p.X(left); x < std::min(p.X(right), d.width); ++x) {
            const uint32_t c = d.At(x, y);
            bool near = true;
            for (int shift : {16, 8, 0}) near = near && std::abs(static_cast<int>(c >> shift & 0xFF) - 150) <= 24;
            n += near;
        }
    return n;
}

class DesktopOnScreen : public RoadTest {
protected:
    Dump Load(const std::string& name) {
        std::ifstream in(dir.Join(name), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        Dump d;
        EXPECT_TRUE(testsupport::ParseDump(bytes.str(), d)) << name;
        return d;
    }

    // The game's pointer, with its tip at the logical point (y, x): white pixels begin there.
    static void ExpectPointerAt(const Dump& d, const Picture& p, int y, int x) {
        const WhiteSpots s = WhiteIn(d, p, y - 40, x - 40, y + 40, x + 40);
        ASSERT_GT(s.count, 10) << "no pointer near " << x << "," << y;
        const int scale = std::max(p.w / 800, 1) + 1;
        EXPECT_GE(s.left, p.X(x));
        EXPECT_LE(s.left, p.X(x) + 2 * scale);
        EXPECT_GE(s.top, p.Y(y));
        EXPECT_LE(s.top, p.Y(y) + 4 * scale);
    }

    // From the start to the server list; then another program takes the focus (here the root
    // window, as one that closed leaves it): the client gives the screen back, its window framed
    // at 800 x 600 in the middle. A click at `at` (a logical point of the full screen) brings it
    // back, covering the screen again under a pointer that did not move: the game's pointer is
    // drawn where that pointer is, kept in `dump`. The click waits for the root to have the focus
    // (the X server may take a new client's requests before a closed one's) and for the window
    // to have shrunk.
    static std::string ToListThenAwayAndBack(const std::string& at, const std::string& dump) {
        return "presson Escape '^ready logo$' '^ready intro$' || return 1\n"
               "presson space '^ready intro$' '^build 27$' || return 1\n"
               "waitfor \"$trace\" '^ready 27$' || return 1\n"
               "timeout 3 xdotool windowfocus --sync \"$(xdotool search --maxdepth 0 '' 2>/dev/null)\"\n"
               "waitsize 800x600 || return 1\n"
               "timeout 2 xdotool mousemove $(spot " + at + ") click 1\n"
               "waitsize \"$ww\"x\"$wh\" || return 1\n"
               "seepointer " + at + " \"$dir/" + dump + "\" || return 1\n";
    }

    // By mouse from the server list to the game, on a screen of width x height.
    void RoadAt(int width, int height) {
        screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string actions =
            ToListThenAwayAndBack("400 500", "list.xwd") +
            "clickuntil " + Centre(27, 0) + " \"$trace\" '^build 28$' || return 1\n"
            "waitfor \"$trace\" '^ready 28$' || return 1\n"
            "pointat 300 600 \"$dir/terms.xwd\" || return 1\n"
            "clickuntil " + Centre(28, 1) + " \"$trace\" '^close 28$' || return 1\n"
            "presson space '^ready intro$' '^build 0$' 2 || return 1\n" +
            LogInFromMenu("tester", "hunter2") +
            "waitfor \"$trace\" '^loading cleared$' || return 1\n"
            "pointat 300 700 \"$dir/game.xwd\" || return 1\n";
        const std::vector<std::string> out =
            Drive({"--language 1 --account tester:hunter2", WorldClient(), "", "", actions, ""}, 110s);
        // A machine without sound gets one line about it and none of the sound library's own.
        EXPECT_LE(Count(out, "no sound device: sound off"), 1u);
        EXPECT_EQ(Count(out, "ALSA lib"), 0u) << testing::PrintToString(out);
        EXPECT_TRUE(testsupport::InOrder(Trace(), {"build 27", "build 28", "close 28", "build 0", "build 1", "enter-game"}))
            << testing::PrintToString(Trace());

        const Picture p = PictureOn(width, height);
        const Dump list = Load("list.xwd");
        ASSERT_EQ(list.width, width);
        ExpectPointerAt(list, p, 400, 500);
        // The names' rows lie whole on the picture, inside the list.
        const WhiteSpots names = WhiteIn(list, p, 110, 220, 170, 580);
        EXPECT_GT(names.count, 40);
        EXPECT_GE(names.bottom - names.top + 1, 6 * p.h / 600) << "cut glyphs";
        EXPECT_GE(names.top, p.Y(110));

        const Dump terms = Load("terms.xwd");
        ExpectPointerAt(terms, p, 300, 600);
        EXPECT_GT(WhiteIn(terms, p, 90, 150, 200, 650).count, 60) << "no terms text";

        // The login dialog has closed and the world took its place: the market's paving around
        // the player, no pointer trail.
        const Dump game = Load("game.xwd");
        ExpectPointerAt(game, p, 300, 700);
        const int box = (p.Y(426) - p.Y(140)) * (p.X(566) - p.X(234));
        EXPECT_GT(PavingIn(game, p, 140, 234, 426, 566), box * 7 / 10);
    }
};

// The window gives the screen back and a click on it takes the screen again, the pointer left
// where it was: the next click, without a motion between, lands under the pointer too. Here on
// the list's CONNECT, which opens the terms; the clicks repeat until the list has come.
TEST_F(DesktopOnScreen, ClickWithoutMotionAfterComingBack) {
    screen = "1024x768x24";
    const std::string connect = Centre(27, 0);
    // Where CONNECT will be once the window covers the screen; in the small window this is below
    // the button.
    const std::string actions =
        ToListThenAwayAndBack(connect, "back.xwd") +
        "grep -q '^build 28$' \"$trace\" && { echo 'connected by the click that came back'; return 1; }\n"
        "tries=0\n"
        "until grep -q '^build 28$' \"$trace\"; do\n"
        "    tries=$((tries + 1))\n"
        "    if [ $tries -gt 10 ]; then echo 'no terms after clicks without motion'; return 1; fi\n"
        "    timeout 2 xdotool click 1\n"
        "    settle \"$trace\" '^build 28$' 30\n"
        "done\n";
    Drive({"--language 1 --account tester:hunter2", WorldClient(), "", "", actions, ""}, 110s);
    EXPECT_TRUE(testsupport::InOrder(Trace(), {"build 27", "build 28"})) << testing::PrintToString(Trace());
}

TEST_F(DesktopOnScreen, At800x600) { RoadAt(800, 600); }
TEST_F(DesktopOnScreen, At1024x768) { RoadAt(1024, 768); }
TEST_F(DesktopOnScreen, At1920x1080) { RoadAt(1920, 1080); }

}  // namespace

}  // namespace desktopxvfbtest
