// The group panel and the lasting-spell strip on a virtual display, started in the world: a group
// with a second player shows that member's bar, enabled (its character stands on the map), and a
// value sent for it moves the bar; a lasting spell puts its icon in the strip's first cell, a held
// right button on it shows its sheet, and its end empties the cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "dialogs/community/GroupMemberDialog.h"
#include "dialogs/community/LastingSpellDialog.h"
#include "tests/support/WorldScreenRig.h"
#include "tests/support/Xvfb.h"
#include "tools/worldgen/lib/GroupSprites.h"

namespace groupxvfbtest {

namespace {

using testsupport::Dump;
using testsupport::WorldScreenOptions;
using testsupport::WorldScreenRig;

// How far the pixel is from the colour, in the largest channel difference (the X server shows
// the 5-6-5 frame widened).
int GroupDistance(const Dump& dump, int x, int y, worldgen::GroupBarColour want) {
    const uint32_t got = dump.At(x, y);
    return std::max({std::abs(int(got >> 16 & 0xFF) - want.r), std::abs(int(got >> 8 & 0xFF) - want.g),
                     std::abs(int(got & 0xFF) - want.b)});
}

std::string GroupTraceText(const WorldScreenRig& world) {
    std::string lines;
    for (const std::string& line : world.Trace()) lines += line + "\n";
    return lines;
}

// The second member's bar (column 1 of row 0 with no leader named): its left end and its right
// end, clear of the centred name.
constexpr int kBarTop = GroupMemberDialog::kPlace.top + 51 + 6;
constexpr int kBarLeftEnd = GroupMemberDialog::kPlace.left + 25 + 58 + 2;
constexpr int kBarRightEnd = GroupMemberDialog::kPlace.left + 25 + 58 + 49;

TEST(CommunityXvfb, Group) {
    WorldScreenOptions options;
    options.secondPlayer = true;
    options.controls = {"pause"};
    WorldScreenRig world(options);
    ASSERT_TRUE(world.Start());
    ASSERT_TRUE(world.Control("group watcher"));
    ASSERT_TRUE(world.WaitTrace("^group 2$")) << GroupTraceText(world);
    // Enabled and full: the filled bar's normal look, at both ends.
    const worldgen::GroupBarColour full = worldgen::GroupBarColourOf(6);
    Dump shown;
    EXPECT_TRUE(world.ShotUntil(
        "group",
        [&](const Dump& d) {
            return GroupDistance(d, kBarLeftEnd, kBarTop, full) <= 8 && GroupDistance(d, kBarRightEnd, kBarTop, full) <= 8;
        },
        &shown));
    world.KeepShot("group", "community_group");

    // At 40 the bar covers the left two fifths only.
    ASSERT_TRUE(world.Control("value watcher 40"));
    Dump moved;
    EXPECT_TRUE(world.ShotUntil(
        "group-value",
        [&](const Dump& d) {
            return GroupDistance(d, kBarLeftEnd, kBarTop, full) <= 8 && GroupDistance(d, kBarRightEnd, kBarTop, full) > 40;
        },
        &moved));
    world.KeepShot("group-value", "community_group_value");
    EXPECT_TRUE(world.Running());
    EXPECT_EQ(world.End(), 0) << world.ClientOutput();
}

TEST(CommunityXvfb, LastingSpell) {
    WorldScreenOptions options;
    options.controls = {"pause"};
    WorldScreenRig world(options);
    ASSERT_TRUE(world.Start());
    ASSERT_TRUE(world.Control("spell 7 0 3 600 600 Shield"));
    ASSERT_TRUE(world.WaitTrace("^spell cell 0 7$")) << GroupTraceText(world);
    // The first cell's corner at (5, 163): the icon's dark rim, its own colour inside.
    const worldgen::GroupBarColour fill = worldgen::LastingIconColour(0, 3);
    const int cellX = 5, cellY = LastingSpellDialog::kPlace.top + 5;
    Dump icon;
    EXPECT_TRUE(world.ShotUntil(
        "spell",
        [&](const Dump& d) {
            return GroupDistance(d, cellX, cellY, {20, 20, 20}) <= 8 && GroupDistance(d, cellX + 3, cellY + 3, fill) <= 8;
        },
        &icon));
    world.KeepShot("spell", "community_lasting_spell");

    // A held right button on the icon shows the sheet at the pointer; the release takes it away.
    const int pressX = cellX + 10, pressY = cellY + 10;
    const worldgen::GroupBarColour sheet{220, 220, 190};
    const auto sheetShown = [&](const Dump& d) { return GroupDistance(d, pressX + 100, pressY + 110, sheet) <= 8; };
    world.Display().MoveTo(pressY, pressX);
    world.Display().Press(3);
    Dump held;
    EXPECT_TRUE(world.ShotUntil("spell-sheet", sheetShown, &held));
    world.KeepShot("spell-sheet", "community_lasting_spell_sheet");
    world.Display().Release(3);
    Dump released;
    EXPECT_TRUE(world.ShotUntil("spell-released", [&](const Dump& d) { return !sheetShown(d); }, &released));

    ASSERT_TRUE(world.Control("unspell 7"));
    EXPECT_TRUE(world.WaitTrace("^spell cell 0 empty$")) << GroupTraceText(world);
    Dump gone;
    EXPECT_TRUE(world.ShotUntil(
        "spell-gone", [&](const Dump& d) { return GroupDistance(d, cellX + 3, cellY + 3, fill) > 40; }, &gone));
    EXPECT_TRUE(world.Running());
    EXPECT_EQ(world.End(), 0) << world.ClientOutput();
}

}  // namespace

}  // namespace groupxvfbtest
