// The character information and its legend on a virtual display, started in the world: a
// Ctrl+click on the shopkeeper slides in what the server tells about her, the group button
// invites her (the group panel shows the two), the legend button opens her legend with its first
// page and the second tab asks once for the second; Esc slides them out.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/info/HumanInfoDialog.h"
#include "dialogs/info/LegendDialog.h"
#include "tests/support/WorldScreenRig.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace infoxvfbtest {

namespace {

using testsupport::WorldScreenOptions;
using testsupport::WorldScreenRig;

std::string InfoTraceText(const WorldScreenRig& world) {
    std::string lines;
    for (const std::string& line : world.Trace()) lines += line + "\n";
    return lines;
}

// The shopkeeper's tile, and the view's corner around the spawn (the pane 56 left of and 36
// above the screen): her figure covers her tile's centre.
constexpr int kShopX = 22, kShopY = 13;
constexpr int kViewLeft = 11, kViewTop = 6;
constexpr int kShopScreenX = (kShopX - kViewLeft) * 48 - 56 + 24;
constexpr int kShopScreenY = (kShopY - kViewTop) * 32 - 36 + 12;

TEST(InfoXvfb, CharacterAndLegend) {
    WorldScreenOptions options;
    options.controls = {"pause"};
    WorldScreenRig world(options);
    ASSERT_TRUE(world.Start());
    const std::string shop = std::to_string(1001);

    world.Display().ClickHolding("ctrl", kShopScreenY, kShopScreenX);
    ASSERT_TRUE(world.WaitLog("told about character " + shop + " blocks 9")) << InfoTraceText(world);
    ASSERT_TRUE(world.WaitTrace("^character " + shop + " Merchant Ola$")) << InfoTraceText(world);
    ASSERT_TRUE(world.WaitDialog(HumanInfoDialog::kKind));
    testsupport::Dump shown;
    world.Shot("info", &shown);
    world.KeepShot("info", "info_character");

    ASSERT_TRUE(world.ClickControl(HumanInfoDialog::kKind, HumanInfoDialog::kGroupButton));
    EXPECT_TRUE(world.WaitLog("CGroupPacket"));
    EXPECT_TRUE(world.WaitTrace("^group 2$")) << InfoTraceText(world);

    ASSERT_TRUE(world.ClickControl(HumanInfoDialog::kKind, HumanInfoDialog::kLegendButton));
    EXPECT_TRUE(world.WaitLog("told about character " + shop + " blocks 4"));
    EXPECT_TRUE(world.WaitTrace("^legend page 0 lines 4$")) << InfoTraceText(world);
    ASSERT_TRUE(world.WaitDialog(LegendDialog::kKind));
    ASSERT_TRUE(world.Ping());
    world.Shot("legend", &shown);
    world.KeepShot("legend", "info_legend");
    ASSERT_TRUE(world.ClickControl(LegendDialog::kKind, LegendDialog::kSecondPageButton));
    EXPECT_TRUE(world.WaitTrace("^legend page 1 lines 2$")) << InfoTraceText(world);
    ASSERT_TRUE(world.Ping());
    world.Shot("tales", &shown);
    world.KeepShot("tales", "info_legend_pairs");
    ASSERT_TRUE(world.ClickControl(LegendDialog::kKind, LegendDialog::kSecondPageButton));
    ASSERT_TRUE(world.Ping());
    EXPECT_EQ(world.CountLog("blocks 16"), 1u);
    EXPECT_EQ(world.CountLog("blocks 4"), 1u);

    world.Display().Key("Escape");
    EXPECT_TRUE(world.WaitTrace("^close 24$")) << InfoTraceText(world);
    world.Display().ClickHolding("ctrl", kShopScreenY, kShopScreenX);
    EXPECT_TRUE(world.WaitTrace("^show 20$", 2)) << InfoTraceText(world);
    world.Display().Key("Escape");
    EXPECT_TRUE(world.WaitTrace("^close 20$", 2)) << InfoTraceText(world);
    EXPECT_TRUE(world.Running());
    EXPECT_EQ(world.End(), 0) << world.ClientOutput();
}

}  // namespace

}  // namespace infoxvfbtest
