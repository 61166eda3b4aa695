// The community lists on a virtual display, started in the world with a second, headless player
// beside the client: Ctrl+F shows the menu, the user list is asked for once and shows both
// players, a double click on the other player's row starts a whisper that reaches it, and its
// friend request comes up as a question that Enter accepts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/packets/CMemberListPacket.h"
#include "net/packets/SMemberListPacket.h"
#include "net/packets/SMessagePacket.h"
#include "tests/support/WorldScreenRig.h"
#include "tests/support/Xvfb.h"

namespace communityxvfbtest {
namespace {

using testsupport::Dump;
using testsupport::WorldScreenOptions;
using testsupport::WorldScreenRig;

constexpr int kMenuKind = 30, kUserListKind = 31;
constexpr int kFriendListKind = 32;
constexpr size_t kUserListButton = 3, kFriendListButton = 2;
// Where the user list's rows begin in its dialog (the skin's list control).
constexpr int kRowsTop = 26, kRowsLeft = 6;

TEST(CommunityXvfb, Lists) {
    WorldScreenOptions options;
    options.secondPlayer = true;
    options.controls = {"pause"};
    WorldScreenRig world(options);
    ASSERT_TRUE(world.Start());
    auto traced = [&](const std::string& pattern) {
        const bool seen = world.WaitTrace(pattern);
        if (!seen) ADD_FAILURE() << "no " << pattern << " in " << testing::PrintToString(world.Trace());
        return seen;
    };
    testsupport::SecondPlayer& second = world.Second();

    world.Display().Key("ctrl+f");
    ASSERT_TRUE(traced("^show 30$"));
    ASSERT_TRUE(world.WaitDialog(kMenuKind));
    ASSERT_TRUE(world.ClickControl(kMenuKind, kUserListButton));
    ASSERT_TRUE(traced("^rows 31 2$"));
    ASSERT_TRUE(world.WaitDialog(kUserListKind));
    EXPECT_EQ(world.CountLog("C 18 CMemberListPacket 2 1"), 1u);
    // The second player entered first: its row is the first. A double click there opens the
    // chat line to it.
    const auto box = world.DialogBox(kUserListKind);
    ASSERT_TRUE(box.has_value());
    // Both rows drawn in the online players' light grey.
    const auto rowsDrawn = [&](const Dump& d) {
        int light = 0;
        for (int y = (*box)[0] + kRowsTop; y < (*box)[0] + kRowsTop + 40; ++y)
            for (int x = (*box)[1] + kRowsLeft + 20; x < (*box)[1] + kRowsLeft + 200; ++x) {
                const uint32_t c = d.At(x, y);
                light += (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200;
            }
        return light > 40;
    };
    Dump lists;
    EXPECT_TRUE(world.ShotUntil("lists", rowsDrawn, &lists));
    world.KeepShot("lists", "community_user_list");
    world.Display().Click((*box)[0] + kRowsTop + 4, (*box)[1] + kRowsLeft + 100, 1, 2);
    ASSERT_TRUE(traced("^chat open$"));
    world.Display().Type("hello there");
    world.Display().Key("Return");
    EXPECT_TRUE(world.WaitLog("C 25 CWhisperPacket .*watcher.*hello there"));
    EXPECT_TRUE(second.WaitHeard<SMessagePacket>(
        [](const SMessagePacket& m) { return m.kind == 0 && m.text == u"tester\"hello there"; }));

    // The second player asks for friendship; Enter accepts, and the asker hears of its new friend.
    auto ask = std::make_unique<CMemberListPacket>();
    ask->subType = 1;
    ask->operation = 1;
    ask->firstName = u"watcher";
    ask->secondName = u"tester";
    second.Send(std::move(ask));
    ASSERT_TRUE(traced("^alert T.*watcher"));
    Dump asked;
    if (world.Shot("asked", &asked)) world.KeepShot("asked", "community_friend_request");
    world.Display().Key("Return");
    if (!world.WaitLog("accepts the friendship of watcher")) {
        std::string lines;
        for (const std::string& l : world.Log()) lines += l + "\n";
        for (const std::string& l : world.Trace()) lines += l + "\n";
        ADD_FAILURE() << lines;
    }
    EXPECT_TRUE(second.WaitHeard<SMemberListPacket>(
        [](const SMemberListPacket& m) { return m.subType == 1 && m.operation == 2 && m.name == u"tester"; }));
    // The accepter's list came with the answer: the friend list shows the new friend.
    ASSERT_TRUE(world.ClickControl(kMenuKind, kFriendListButton));
    EXPECT_TRUE(traced("^rows 32 1$"));
    ASSERT_TRUE(world.WaitDialog(kFriendListKind));
    Dump friends;
    if (world.Shot("friends", &friends)) world.KeepShot("friends", "community_friend_list");
    EXPECT_TRUE(world.Running());
    EXPECT_EQ(world.End(), 0) << world.ClientOutput();
}

}  // namespace
}  // namespace communityxvfbtest
