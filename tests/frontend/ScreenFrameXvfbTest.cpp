// The frame of the game screen on a virtual display, started in the world: the map's name comes
// and fades, the right strip slides the status sheet in and Ctrl+A slides it out, a bonus point
// spent comes back in a fresh status, a click on a monster brings its information (none while
// Ctrl+Q hides the panel), and Ctrl+W hides the position panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/WorldScreenRig.h"
#include "tests/support/Xvfb.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace {

using testsupport::Dump;
using testsupport::WorldScreenOptions;
using testsupport::WorldScreenRig;

// Market town's view with the player at its spawn (20, 16): the corner is tile (11, 6), the pane
// 56 left of and 36 above the screen.
int FrameScreenX(int column) { return (column - 11) * 48 - 56 + 1; }
int FrameScreenY(int row) { return (row - 6) * 32 - 36 + 1; }

// Pixels of the box that differ between the pictures by more than the 5-6-5 rounding.
int FrameChanged(const Dump& a, const Dump& b, int left, int top, int right, int bottom) {
    int changed = 0;
    for (int y = top; y < std::min(bottom, a.height); ++y)
        for (int x = left; x < std::min(right, a.width); ++x) {
            const uint32_t p = a.At(x, y), q = b.At(x, y);
            int most = 0;
            for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)));
            changed += most > 24;
        }
    return changed;
}

const worldgen::WorldMonster* Named(const worldgen::WorldMap& map, const std::u16string& name) {
    for (const worldgen::WorldMonster& m : map.monsters)
        if (m.name == name) return &m;
    return nullptr;
}

TEST(ScreenXvfb, StripsAndSheets) {
    const worldgen::WorldMap& town = *worldgen::FindTestWorldMap(1);
    const worldgen::WorldMonster* beetle = Named(town, u"Field Beetle");
    ASSERT_NE(beetle, nullptr);
    WorldScreenOptions options;
    options.controls = {"pause"};
    WorldScreenRig world(options);
    ASSERT_TRUE(world.Start());
    auto traced = [&](const std::string& pattern) {
        const bool seen = world.WaitTrace(pattern);
        if (!seen) {
            std::string lines;
            for (const std::string& line : world.Trace()) lines += line + "\n";
            ADD_FAILURE() << "no " << pattern << " in the trace:\n" << lines;
        }
        return seen;
    };

    // The map's name, then its fading away.
    EXPECT_TRUE(traced("^banner shown .+"));
    Dump banner;
    if (world.Shot("banner", &banner)) world.KeepShot("banner", "screen_banner");
    EXPECT_TRUE(world.WaitTrace("^banner gone$", 1, std::chrono::seconds(20)));

    // The strip's status button slides the sheet in; a bonus point spent comes back raised.
    ASSERT_TRUE(world.ClickControl(2, 2));
    EXPECT_TRUE(traced("^show 3$"));
    ASSERT_TRUE(world.WaitDialog(3));
    Dump sheet;
    if (world.Shot("sheet", &sheet)) world.KeepShot("sheet", "screen_status_sheet");
    ASSERT_TRUE(world.ClickControl(3, 17));
    EXPECT_TRUE(world.WaitLog("CAddAbilityPacket"));
    EXPECT_TRUE(world.WaitLog("raises ability"));
    world.Display().Key("ctrl+a");
    EXPECT_TRUE(traced("^close 3$"));

    // A click on the monster asks about it, and the panel shows it.
    // On its body, which stands above the centre of its tile.
    const int x = FrameScreenX(beetle->tile.x) + 23, y = FrameScreenY(beetle->tile.y) + 15 - 12;
    world.Display().Click(y, x);
    EXPECT_TRUE(world.WaitLog("CShowObjectInfoPacket"));
    EXPECT_TRUE(traced("^info " + std::to_string(beetle->id) + " Field Beetle$"));
    Dump shown;
    ASSERT_TRUE(world.Shot("info", &shown));
    world.KeepShot("info", "screen_object_info");

    // Hidden, the panel is not asked for.
    world.Display().Key("ctrl+q");
    EXPECT_TRUE(traced("^close 25$"));
    const size_t asked = world.CountLog("CShowObjectInfoPacket");
    world.Display().Click(y, x);
    ASSERT_TRUE(world.Ping());
    EXPECT_EQ(world.CountLog("CShowObjectInfoPacket"), asked);
    EXPECT_EQ(world.CountTrace("^info [0-9]+ "), 1u);

    // Ctrl+W: the position panel's pixels go.
    Dump before;
    ASSERT_TRUE(world.Shot("position", &before));
    world.Display().Key("ctrl+w");
    Dump after;
    EXPECT_TRUE(world.ShotUntil(
        "no-position", [&](const Dump& d) { return FrameChanged(before, d, 633, 550, 735, 575) > 200; }, &after));
    world.KeepShot("no-position", "screen_position_panel_hidden");
    EXPECT_TRUE(world.Running());
    EXPECT_EQ(world.End(), 0) << world.ClientOutput();
}

}  // namespace
