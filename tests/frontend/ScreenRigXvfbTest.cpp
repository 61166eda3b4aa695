// The screen tests' rig itself: the client starts in front of each screen a test can name and
// goes on from there as a player makes it (clicks on the controls of dialogs where the client
// says they are), and the second player stands beside the client's character, speaks to it and
// whispers.
#include <gtest/gtest.h>

#include <string>

#include "frontend/GameLink.h"
#include "net/packets/SPutHumanObjectPacket.h"
#include "tests/support/WorldScreenRig.h"

namespace {

using testsupport::WorldScreenOptions;
using testsupport::WorldScreenRig;

// Typed into the login dialog: the id (focused first), the password, Enter.
void TypeLogin(WorldScreenRig& rig) {
    rig.Display().Type("tester");
    rig.ClickControl(1, 3);
    rig.Display().Type("hunter2");
    rig.Display().Key("Return");
}

TEST(ScreenRigXvfb, EachScreenTakesThePlayerOnIntoTheWorld) {
    struct Case {
        const char* screen;
        // The trace line of the screen, up before anything is done there.
        const char* shown;
        void (*goOn)(WorldScreenRig&);
    };
    const Case cases[] = {
        {"login", "^build 1$", TypeLogin},
        {"menu", "^build 0$", [](WorldScreenRig& rig) { rig.LogInFromMenu(u"tester", u"hunter2", 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        WorldScreenOptions options;
        options.screen = c.screen;
        WorldScreenRig rig(options);
        ASSERT_TRUE(rig.Start());
        ASSERT_TRUE(rig.WaitTrace(c.shown));
        EXPECT_EQ(rig.CountTrace("^enter-game$"), 0u);
        EXPECT_EQ(rig.CountLog("CLoginPacket"), 0u);
        c.goOn(rig);
        EXPECT_TRUE(rig.WaitTrace("^loading cleared$")) << testing::PrintToString(rig.Trace());
        // The client tells where the dialogs are: the front end's are gone, the shortcut bar is
        // on the screen.
        EXPECT_TRUE(rig.WaitDialog(GameLink::kShortcutKind)) << rig.ClientOutput();
        EXPECT_FALSE(rig.DialogBox(1));
        EXPECT_EQ(rig.End(), 0);
    }
}

TEST(ScreenRigXvfb, TheServerListNamesTheTestServer) {
    WorldScreenOptions options;
    options.screen = "servers";
    WorldScreenRig rig(options);
    ASSERT_TRUE(rig.Start());
    // Its one server answers the ping, and the row can be chosen; Enter takes it, and its terms
    // come.
    ASSERT_TRUE(rig.WaitTrace("^ready 27$")) << testing::PrintToString(rig.Trace());
    rig.Display().Key("Return");
    EXPECT_TRUE(rig.WaitTrace("^ready 28$")) << testing::PrintToString(rig.Trace());
    EXPECT_EQ(rig.End(), 0);
}

TEST(ScreenRigXvfb, TheSecondPlayerStandsBesideTheClientAndTalks) {
    WorldScreenOptions options;
    options.secondPlayer = true;
    options.controls = {"pause"};
    WorldScreenRig rig(options);
    ASSERT_TRUE(rig.Start());
    testsupport::SecondPlayer& second = rig.Second();
    const uint32_t client = rig.PlayerId();
    ASSERT_NE(client, 0u);
    ASSERT_NE(second.Id(), 0u);
    // Each sees the other.
    EXPECT_TRUE(rig.WaitTrace("^added human " + std::to_string(second.Id()) + " 20 16$"));
    EXPECT_TRUE(second.WaitHeard<SPutHumanObjectPacket>([client](const SPutHumanObjectPacket& put) {
        return put.objectId == client;
    }));
    second.Say(u"hello there");
    EXPECT_TRUE(rig.WaitTrace("^balloon " + std::to_string(second.Id()) + " 0 hello there$"));
    second.Whisper(u"tester", u"psst");
    EXPECT_TRUE(rig.WaitLog("C 25 CWhisperPacket .*psst"));
    // The control lines still reach the client, the newest player in the world.
    EXPECT_TRUE(rig.Ping());
    EXPECT_EQ(rig.End(), 0);
}

}  // namespace
