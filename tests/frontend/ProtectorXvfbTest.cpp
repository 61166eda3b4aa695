// The protector panel on a virtual display, started in the world: the server's "protector"
// places the companion beside the player and shows the panel with its gauge; a behaviour and a
// command of the panel reach the server, the target control and a click on a monster send the
// protector at it, and the close control (once its guard has passed) hides the panel and tells
// the server.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "dialogs/info/ProtectorDialog.h"
#include "tests/support/WorldScreenRig.h"

namespace protectorxvfbtest {

namespace {

using testsupport::WorldScreenOptions;
using testsupport::WorldScreenRig;

// The records of the default skin's protector panel (radio items counted).
constexpr size_t kCloseRecord = 2, kTargetRecord = 8, kSecondBehaviourRecord = 10, kOpenerRecord = 13,
                 kSecondCommandRecord = 18;
constexpr int kKind = ProtectorDialog::kKind;
// The companion the server makes first.
const std::string kCompanion = "8501";
// The field beetle, placed three tiles east of the player (who stands at the screen's centre).
const std::string kBeetle = "2002";
constexpr int kBeetleY = 300, kBeetleX = 400 + 3 * 48;

std::string ProtectorTraceText(const WorldScreenRig& world) {
    std::string lines;
    for (const std::string& line : world.Trace()) lines += line + "\n";
    for (const std::string& line : world.Log()) lines += "server: " + line + "\n";
    return lines;
}

TEST(ProtectorXvfb, Panel) {
    WorldScreenOptions options;
    options.controls = {"pause"};
    WorldScreenRig world(options);
    ASSERT_TRUE(world.Start());
    ASSERT_TRUE(world.Control("place " + kBeetle + " 23 16 6"));
    ASSERT_TRUE(world.WaitTrace("^added monster " + kBeetle + " 23 16$")) << ProtectorTraceText(world);
    ASSERT_TRUE(world.Control("protector"));
    ASSERT_TRUE(world.WaitDialog(kKind)) << ProtectorTraceText(world);
    ASSERT_TRUE(world.WaitTrace("^protector gauge 80$")) << ProtectorTraceText(world);
    testsupport::Dump shown;
    world.Shot("protector", &shown);
    world.KeepShot("protector", "protector_panel");

    ASSERT_TRUE(world.ClickControl(kKind, kSecondBehaviourRecord));
    EXPECT_TRUE(world.WaitLog(" protector " + kCompanion + " behaviour 1$")) << ProtectorTraceText(world);
    ASSERT_TRUE(world.ClickControl(kKind, kOpenerRecord));
    ASSERT_TRUE(world.ClickControl(kKind, kSecondCommandRecord));
    EXPECT_TRUE(world.WaitLog(" protector " + kCompanion + " command 2$")) << ProtectorTraceText(world);

    ASSERT_TRUE(world.ClickControl(kKind, kTargetRecord));
    world.Display().Click(kBeetleY, kBeetleX);
    EXPECT_TRUE(world.WaitLog(" protector " + kCompanion + " target " + kBeetle + "$")) << ProtectorTraceText(world);

    // The close control wakes 2 seconds after the showing: pressed until the server hears it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (world.CountLog(" protector " + kCompanion + " close$") == 0 && std::chrono::steady_clock::now() < until) {
        ASSERT_TRUE(world.ClickControl(kKind, kCloseRecord));
        world.WaitLog(" protector " + kCompanion + " close$", 1, std::chrono::milliseconds(500));
    }
    EXPECT_EQ(world.CountLog(" protector " + kCompanion + " close$"), 1u) << ProtectorTraceText(world);
    EXPECT_TRUE(world.WaitTrace("^close 35$")) << ProtectorTraceText(world);
    EXPECT_FALSE(world.DialogBox(kKind).has_value());
    EXPECT_EQ(world.CountLog("refused: protector"), 0u) << ProtectorTraceText(world);
    EXPECT_TRUE(world.Running());
    EXPECT_EQ(world.End(), 0) << world.ClientOutput();
}

}  // namespace

}  // namespace protectorxvfbtest
