// The real client on a virtual display runs the server's scripts at the server list: the
// announced bodies are fetched and cached, pushed runs reply and end, a run under another CRC
// asks for its body again, a clear empties the Script folder, and hostile scripts and broken
// script messages leave the client answering.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/frontend/XvfbRoad.h"
#include "tests/support/WorldScreenRig.h"
#include "tests/support/Xvfb.h"

namespace scriptxvfbtest {

namespace {

using namespace std::chrono_literals;
using namespace xvfbroad;

class ScriptXvfb : public RoadTest {};

// No key is pressed: the logo and the intro end by themselves.
TEST_F(ScriptXvfb, ServerList) {
    const std::string actions =
        "waitfor \"$trace\" '^ready 27$' || return 1\n"
        "waitfor \"$slog\" 'S 68 SScriptPacket 1 \"inc-lib\"' || return 1\n"
        "control 'script run hello 7 k=v'\n"
        "waitfor \"$slog\" 'script reply hello 7 k=v$' || return 1\n"
        "control 'script run bye 8'\n"
        "waitfor \"$slog\" 'script end bye 8$' || return 1\n"
        "control 'script run hello 9 crc=1234abcd'\n"
        "waitfor \"$slog\" 'C 108 CScriptPacket 0 \"hello\"' 2 || return 1\n"
        "echo \"cached: $(ls \"$dir/world/Script\" | tr '\\n' ' ')\"\n"
        // The body asked for after the clear waits, so the folder is seen as the clear left it.
        "control 'script hold bye'\n"
        "control 'script clear'\n"
        "control 'script run bye 10'\n"
        "waitfor \"$slog\" 'script body bye held' || return 1\n"
        "echo \"cleared: $(ls \"$dir/world/Script\" | tr '\\n' ' ')\"\n"
        "control 'script release bye'\n"
        "waitfor \"$slog\" 'script end bye 10$' || return 1\n"
        "for s in xxe laughs spin deep grow flood badxml badsyntax bigreply; do control \"script run $s 20\"; done\n"
        "for m in inflate big subtype; do control \"bad script-$m\"; done\n"
        "control 'script run hello 30 k=w'\n"
        "waitfor \"$slog\" 'script reply hello 30 k=w$' || return 1\n";
    const std::vector<std::string> out = Drive({"--language 1", WorldClient(), "", "", actions, ""}, 120s);
    EXPECT_TRUE(testsupport::InOrder(out, {"cached: bye.dat hello.dat inc-lib.dat inc-main.dat ", "cleared: "}))
        << testing::PrintToString(out);
    const std::vector<std::string> log = ServerLog();
    EXPECT_TRUE(testsupport::InOrder(log, {"#1 C 108 CScriptPacket 3", "#1 C 108 CScriptPacket 0 \"hello\"",
                                           "#1 script reply hello 7 k=v", "#1 script end bye 8",
                                           "#1 C 108 CScriptPacket 0 \"hello\"", "#1 script end bye 10",
                                           "#1 bad script-inflate", "#1 bad script-big", "#1 bad script-subtype",
                                           "#1 script reply hello 30 k=w"}))
        << testing::PrintToString(log);
    EXPECT_EQ(Count(log, "refused"), 0u) << testing::PrintToString(log);
    EXPECT_EQ(Count(Trace(), "ready 27"), 1u);
}

// Waits until the X screen shows the colour (hexadecimal RGB) in column X from row Y0 up to Y1 of
// the 800 x 600 picture, keeping the dump as $dir/NAME.xwd; says "seen NAME" or "unseen NAME".
const char* const kSeek = R"sh(
seek() {
    tries=0
    until xwd -root -silent > "$dir/$1.xwd" &&
        convert "xwd:$dir/$1.xwd" -crop "1x$(($5 - $4))+$3+$4" txt:- 2>/dev/null | grep -qi "#$2"; do
        tries=$((tries + 1))
        if [ $tries -gt 60 ]; then echo "unseen $1"; return 1; fi
        sleep 0.1
    done
    echo "seen $1"
}
)sh";

// "dlg" at (270, 240): B spans x 290 to 390 and y 300 to 330, so the middle column of its caption
// is x 340; its underline is grey while the field is empty and light blue once it is filled.
TEST_F(ScriptXvfb, DialogEnterAndEsc) {
    const std::string actions = std::string(kSeek) +
                                "waitfor \"$trace\" '^ready 27$' || return 1\n"
                                "control 'script run dlg 41'\n"
                                "waitfor \"$trace\" '^script dialog dlg registered$' || return 1\n"
                                "seek disabled 848284 340 300 331 || return 1\n"
                                "typeit 'hello'\n"
                                "seek enabled 5AAED6 340 300 331 || return 1\n"
                                "key Return\n"
                                "waitfor \"$slog\" 'script reply dlg 41 A=hello$' || return 1\n"
                                "waitfor \"$trace\" '^script dialog dlg closed$' || return 1\n"
                                "control 'script run dlg 42'\n"
                                "waitfor \"$trace\" '^script dialog dlg registered$' 2 || return 1\n"
                                "seek again 848284 340 300 331 || return 1\n"
                                "key Escape\n"
                                "waitfor \"$slog\" 'script end dlg 42$' || return 1\n";
    const std::vector<std::string> out = Drive({"--language 1", WorldClient(), "", "", actions, ""}, 120s);
    EXPECT_TRUE(testsupport::InOrder(out, {"seen disabled", "seen enabled", "seen again"})) << testing::PrintToString(out);
    const std::vector<std::string> log = ServerLog();
    EXPECT_TRUE(testsupport::InOrder(log, {"#1 script reply dlg 41 A=hello", "#1 script end dlg 42"}))
        << testing::PrintToString(log);
    // The second run's end came after the first run's reply: the first never sent an end, and
    // the second no reply.
    EXPECT_EQ(Count(log, "script end dlg 41"), 0u) << testing::PrintToString(log);
    EXPECT_EQ(Count(log, "script reply dlg 42"), 0u) << testing::PrintToString(log);
    EXPECT_TRUE(testsupport::InOrder(Trace(), {"script dialog dlg registered", "script dialog dlg closed",
                                               "script dialog dlg registered", "script dialog dlg closed"}));
}

bool Near(uint32_t rgb, int r, int g, int b, int slack) {
    return std::abs(static_cast<int>(rgb >> 16 & 0xFF) - r) <= slack &&
           std::abs(static_cast<int>(rgb >> 8 & 0xFF) - g) <= slack && std::abs(static_cast<int>(rgb & 0xFF) - b) <= slack;
}

// Near-white pixels in the 32-pixel square at (left, top): a potion's glass.
int Whites(const testsupport::Dump& dump, int top, int left) {
    int n = 0;
    for (int y = top; y < top + 32; ++y)
        for (int x = left; x < left + 32; ++x) n += Near(dump.At(x, y), 240, 240, 240, 15) ? 1 : 0;
    return n;
}

// The last lines, for a failure's message.
std::string Tail(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) out += "  " + lines[i] + "\n";
    return out;
}

// "showcase" at (190, 120): the tiled background, the pulsing picture, an image button and the
// radio items are probed on the screen; then a name and a password are typed, the second radio
// item clicked, and Enter sends every value.
TEST_F(ScriptXvfb, Showcase) {
    const std::string actions = std::string(kSeek) +
                                "waitfor \"$trace\" '^ready 27$' || return 1\n"
                                "control 'script run showcase 51'\n"
                                "waitfor \"$trace\" '^script dialog showcase registered$' || return 1\n"
                                // The tile's fill beside the controls: the dialog is drawn.
                                "seek shown 182031 202 360 380 || return 1\n"
                                "typeit 'Ann'\n"
                                "key Tab\n"
                                "typeit 'pw'\n"
                                "click 230 308\n"
                                "key Return\n"
                                "waitfor \"$slog\" 'script reply showcase 51 ' || return 1\n";
    const std::vector<std::string> out = Drive({"--language 1", WorldClient(), "", "", actions, ""}, 120s);
    ASSERT_TRUE(testsupport::InOrder(out, {"seen shown"})) << testing::PrintToString(out);
    testsupport::Dump dump;
    ASSERT_TRUE(testsupport::ParseDump(dir.ReadFile("shown.xwd").value_or(""), dump));
    // The pulse is red in both of its frames; the "YES" button's face; the first radio item's.
    const uint32_t pulse = dump.At(526, 178);
    EXPECT_TRUE((pulse >> 16 & 0xFF) > 100 && (pulse >> 8 & 0xFF) < 60) << std::hex << pulse;
    EXPECT_TRUE(Near(dump.At(209, 329), 70, 86, 120, 8)) << std::hex << dump.At(209, 329);
    EXPECT_TRUE(Near(dump.At(209, 223), 70, 86, 120, 8)) << std::hex << dump.At(209, 223);
    const std::vector<std::string> log = ServerLog();
    const std::vector<std::string> replies = [&] {
        std::vector<std::string> found;
        for (const std::string& line : log)
            if (line.find("script reply showcase 51 ") != std::string::npos) found.push_back(line);
        return found;
    }();
    ASSERT_EQ(replies.size(), 1u) << testing::PrintToString(log);
    for (const char* pair : {" colour=1", " name=Ann", " password=pw", " nameLabel=Name"})
        EXPECT_NE(replies[0].find(pair), std::string::npos) << pair << " in " << replies[0];
}

// "lists" at (140, 130): the word list spans x 156 to 336 from y 170, rows 18 high; the item
// list x 352 to 644 from y 170, rows 38 high. A click selects the third word, which the script's
// draw handler then draws in the selection's green; a double-click on it replies its name; the
// right button held on an item shows its estimate window until the release.
TEST_F(ScriptXvfb, Lists) {
    const std::string actions = "waitfor \"$trace\" '^ready 27$' || return 1\n"
                                "control 'script run lists 61'\n"
                                "waitfor \"$trace\" '^script dialog lists registered$' || return 1\n"
                                "click 215 200\n"
                                "sleep 0.5\n"
                                "xwd -root -silent > \"$dir/selected.xwd\"\n"
                                "timeout 2 xdotool click --repeat 2 --delay 60 1\n"
                                "waitfor \"$slog\" 'script reply lists 61 word=south$' || return 1\n"
                                // Held on the shield, the third item: its five fields in the large window.
                                "timeout 2 xdotool mousemove --window \"$window\" $(spot 256 420) mousedown 3\n"
                                "waitfor \"$trace\" '^estimate 1 5$' || return 1\n"
                                "timeout 2 xdotool mouseup 3\n"
                                "waitfor \"$trace\" '^estimate gone$' || return 1\n";
    const std::vector<std::string> out = Drive({"--language 1", WorldClient(), "", "", actions, ""}, 120s);
    EXPECT_FALSE(testsupport::InOrder(out, {"actions failed"})) << testing::PrintToString(out);
    testsupport::Dump dump;
    ASSERT_TRUE(testsupport::ParseDump(dir.ReadFile("selected.xwd").value_or(""), dump));
    const auto greens = [&](int top) {
        int n = 0;
        for (int y = top; y < top + 18; ++y)
            for (int x = 156; x < 320; ++x) n += Near(dump.At(x, y), 0, 255, 0, 8) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(greens(170), 0);
    EXPECT_GT(greens(206), 0);
    const std::vector<std::string> log = ServerLog();
    EXPECT_EQ(Count(log, "script reply lists 61 word=south"), 1u) << testing::PrintToString(log);
    EXPECT_TRUE(testsupport::InOrder(Trace(), {"estimate 1 5", "estimate gone"}));
}

// A script the server runs in the world ends when the player leaves: after the quit message the
// server reads its end once, and its dialog closes. A quit signal in the world
// with a script running ends the program in order.
TEST_F(ScriptXvfb, LeaveEndsScript) {
    {
        testsupport::WorldScreenRig world(testsupport::WorldScreenOptions{});
        ASSERT_TRUE(world.Start());
        ASSERT_TRUE(world.Control("script run linger 51"));
        ASSERT_TRUE(world.WaitTrace("^script dialog linger registered$"));
        world.Display().Key("alt+F4");
        ASSERT_TRUE(world.WaitTrace("^game left$"));
        ASSERT_TRUE(world.WaitLog("script end linger 51"));
        EXPECT_TRUE(world.WaitTrace("^script dialog linger closed$")) << Tail(world.Trace());
        const std::vector<std::string> log = world.Log();
        const auto first = [&log](const std::string& part) {
            return std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
        };
        EXPECT_LT(first("C 11 CQuitPacket"), first("script end linger 51")) << testing::PrintToString(log);
        EXPECT_EQ(Count(log, "script end linger"), 1u);
        EXPECT_EQ(world.End(), 0) << world.ClientOutput();
    }
    testsupport::WorldScreenRig world(testsupport::WorldScreenOptions{});
    ASSERT_TRUE(world.Start());
    ASSERT_TRUE(world.Control("script run linger 52"));
    ASSERT_TRUE(world.WaitTrace("^script dialog linger registered$"));
    world.SignalClient(SIGINT);
    EXPECT_EQ(world.WaitExit(30s), 0) << world.ClientOutput();
}

// "ingame" in the world: the inventory slides in once and out again, then the map-name banner
// shows and goes by itself.
TEST_F(ScriptXvfb, InGameGlobals) {
    testsupport::WorldScreenRig world(testsupport::WorldScreenOptions{});
    ASSERT_TRUE(world.Start());
    const size_t banners = world.CountTrace("^banner shown");
    const size_t gone = world.CountTrace("^banner gone$");
    const size_t shown = world.CountTrace("^show 4$");
    ASSERT_TRUE(world.Control("script run ingame 61"));
    ASSERT_TRUE(world.WaitLog("script reply ingame 61 done=1"));
    ASSERT_TRUE(world.WaitTrace("^banner shown", banners + 1));
    ASSERT_TRUE(world.WaitTrace("^banner gone$", gone + 1));
    EXPECT_TRUE(world.WaitTrace("^close 4$"));
    EXPECT_EQ(world.CountTrace("^show 4$"), shown + 1);
    std::vector<std::string> steps;
    for (const std::string& line : world.Trace())
        if (line == "show 4" || line == "close 4" || line.rfind("banner", 0) == 0) steps.push_back(line);
    // The slide out ends while the banner is up: the two are only ordered within themselves.
    EXPECT_TRUE(testsupport::InOrder(steps, {"show 4", "close 4"})) << testing::PrintToString(steps);
    EXPECT_TRUE(testsupport::InOrder(steps, {"show 4", "banner shown Market Town", "banner gone"})) << testing::PrintToString(steps);
    EXPECT_EQ(world.End(), 0) << world.ClientOutput();
}

// "slots" at (10, 150) beside the inventory: the item lists hold inventory page 2 (x 20 to 160)
// and action page 1 (x 170 to 310) from y 160 in rows 38 high; the five drop slots start at
// (320, 160), two to a row, 32 pixels square with 1-pixel gaps; OK spans x 320 to 390 and y 290
// to 315.
TEST_F(ScriptXvfb, ItemListsAndDropSlots) {
    constexpr int kInventoryKind = 4;
    constexpr size_t kGrid = 1;
    constexpr int kSlotTop = 160, kSlotLeft = 320;
    testsupport::WorldScreenOptions options;
    options.controls = {"pause"};
    testsupport::WorldScreenRig world(options);
    ASSERT_TRUE(world.Start());
    ASSERT_TRUE(world.Control("script run slots 71"));
    ASSERT_TRUE(world.WaitTrace("^script dialog slots registered$"));
    ASSERT_TRUE(world.WaitDialog(kInventoryKind));
    // Each row's icon in the square at the row's left: the pictures' own colours; slot 39 is empty
    // (inventory page 1 has the back pack there), and action page 1 starts with Blink (page 0
    // with a potion).
    struct Icon {
        int row, left, r, g, b;
    };
    constexpr Icon kIcons[] = {{0, 20, 231, 231, 247}, {1, 20, 231, 190, 41}, {3, 20, 231, 231, 247},
                               {4, 20, 231, 231, 247}, {0, 170, 66, 60, 231},  {1, 170, 66, 203, 57},
                               {2, 170, 66, 60, 231},  {3, 170, 231, 203, 57}};
    const auto pixels = [](const testsupport::Dump& d, int row, int left, int r, int g, int b) {
        int n = 0;
        for (int y = 160 + row * 38; y < 198 + row * 38; ++y)
            for (int x = left; x < left + 38; ++x) n += Near(d.At(x, y), r, g, b, 12) ? 1 : 0;
        return n;
    };
    const auto listed = [&](const testsupport::Dump& d) {
        for (const Icon& icon : kIcons)
            if (pixels(d, icon.row, icon.left, icon.r, icon.g, icon.b) < 20) return false;
        return pixels(d, 2, 20, 24, 32, 49) == 38 * 38;
    };
    testsupport::Dump lists;
    const bool shown = world.ShotUntil("lists", listed, &lists);
    world.KeepShot("lists", "lists");
    ASSERT_TRUE(shown);
    // The grid's first cell: slot 1, the stack of five potions.
    const auto [gridY, gridX] = testsupport::SkinControlCentre(kInventoryKind, kGrid);
    const int cellY = gridY - 51 + 17, cellX = gridX - 140 + 16;
    const auto drag = [&] {
        testsupport::VirtualDisplay& screen = world.Display();
        screen.MoveTo(cellY, cellX);
        screen.Press(1);
        for (int step = 1; step <= 4; ++step)
            screen.MoveTo(cellY + (kSlotTop + 16 - cellY) * step / 4, cellX + (kSlotLeft + 16 - cellX) * step / 4);
        screen.Release(1);
    };
    drag();
    ASSERT_TRUE(world.WaitTrace("^script drop 0 1$")) << Tail(world.Trace());
    // The mouse away from the slots, so that nothing covers them.
    world.Display().MoveTo(560, 700);
    testsupport::Dump dropped;
    ASSERT_TRUE(world.ShotUntil("dropped", [&](const testsupport::Dump& d) { return Whites(d, kSlotTop, kSlotLeft) > 20; },
                                &dropped));
    world.KeepShot("dropped", "dropped");
    // Locked now: a second drag of it fills no other slot.
    drag();
    world.Display().Click(kSlotTop + 16, kSlotLeft + 16);
    world.Display().Click(302, 355);
    ASSERT_TRUE(world.WaitLog("script reply slots 71 value=1$")) << Tail(world.Log()) << Tail(world.Trace());
    EXPECT_EQ(world.CountTrace("^script drop "), 1u) << Tail(world.Trace());
    EXPECT_EQ(world.End(), 0) << world.ClientOutput();
}

}  // namespace

}  // namespace scriptxvfbtest
