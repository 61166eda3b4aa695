// The options window on a virtual display, started in the world: Ctrl+E shows it and asks the
// server for the player's switches; the whisper and switch C boxes changed and OK send one toggle
// message with their codes, and the server's answer turns the boxes; translucency changed and OK
// rebuild the view, which asks the server for the surroundings once.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/WorldScreenRig.h"
#include "tests/support/Xvfb.h"

namespace optionsxvfbtest {
namespace {

using testsupport::Dump;
using testsupport::WorldScreenOptions;
using testsupport::WorldScreenRig;

constexpr int kOptionsKind = 23;
constexpr size_t kOkButton = 1, kWhisperBox = 3, kSwitchCBox = 8, kTranslucencyBox = 10;
// The server's switches at first (bits 0 and 5 to 10), and after codes 1 and 10 (bits 7, 10).
const std::string kFirstSwitches = std::to_string(0x7E1);
const std::string kToggledSwitches = std::to_string(0x7E1 ^ 0x480);

TEST(OptionsXvfb, Switches) {
    WorldScreenOptions options;
    options.controls = {"pause"};
    WorldScreenRig world(options);
    ASSERT_TRUE(world.Start());
    auto traced = [&](const std::string& pattern, size_t count = 1) {
        const bool seen = world.WaitTrace(pattern, count);
        if (!seen) ADD_FAILURE() << "no " << pattern << " in " << testing::PrintToString(world.Trace());
        return seen;
    };
    // The entry asks for the player's own information once; its answer already reaches the
    // hidden window.
    ASSERT_TRUE(traced("^options switches " + kFirstSwitches + "$"));
    const size_t asked = world.CountLog("CObjectInfoRequestPacket 1 [0-9]+ 1$");

    world.Display().Key("ctrl+e");
    ASSERT_TRUE(traced("^options shown$"));
    ASSERT_TRUE(world.WaitDialog(kOptionsKind));
    EXPECT_TRUE(world.WaitLog("CObjectInfoRequestPacket 1 [0-9]+ 1$", asked + 1));
    ASSERT_TRUE(traced("^options switches " + kFirstSwitches + "$", 2));
    Dump shown;
    if (world.Shot("options", &shown)) world.KeepShot("options", "options_shown");

    ASSERT_TRUE(world.ClickControl(kOptionsKind, kWhisperBox));
    ASSERT_TRUE(world.ClickControl(kOptionsKind, kSwitchCBox));
    ASSERT_TRUE(world.ClickControl(kOptionsKind, kOkButton));
    ASSERT_TRUE(traced("^options applied codes 1 10$"));
    EXPECT_TRUE(world.WaitLog("CToggleStatusPacket 0 2 1 10$"));
    // The answer carries the flipped switches; shown again, the window reads them.
    ASSERT_TRUE(traced("^options switches " + kToggledSwitches + "$"));
    EXPECT_EQ(world.CountLog("CToggleStatusPacket"), 1u);

    world.Display().Key("ctrl+e");
    ASSERT_TRUE(traced("^options shown$", 2));
    ASSERT_TRUE(traced("^options switches " + kToggledSwitches + "$", 2));
    const size_t refreshes = world.CountLog("CRefreshPacket");
    ASSERT_TRUE(world.ClickControl(kOptionsKind, kTranslucencyBox));
    Dump changed;
    if (world.Shot("options-changed", &changed)) world.KeepShot("options-changed", "options_changed");
    ASSERT_TRUE(world.ClickControl(kOptionsKind, kOkButton));
    ASSERT_TRUE(traced("^options applied translucency$"));
    EXPECT_TRUE(world.WaitLog("CRefreshPacket", refreshes + 1));
    // Nothing else was toggled: the boxes had taken the server's answer.
    EXPECT_TRUE(world.Ping());
    EXPECT_EQ(world.CountLog("CToggleStatusPacket"), 1u);
    EXPECT_EQ(world.CountLog("CRefreshPacket"), refreshes + 1);
    EXPECT_TRUE(world.Running());
    EXPECT_EQ(world.End(), 0) << world.ClientOutput();
}

}  // namespace
}  // namespace optionsxvfbtest
