// A conversation with the Grey Wolf on a virtual display, in the world: a click on the wolf
// begins it, and each step is answered through its dialog as a player would (a link, the input
// line with Enter, a ware picked and confirmed, an own slot double-clicked, a link, the input
// line with the send button). The server accepts every answer after its checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/WorldScreenRig.h"
#include "tests/support/WorldScreenTest.h"
#include "tests/support/Xvfb.h"

namespace npcxvfbtest {
namespace {

using testsupport::WorldScreenOptions;
using testsupport::WorldScreenRig;

constexpr int kLinksKind = 16, kWaresKind = 17, kOwnItemsKind = 18, kInputKind = 19;
// The links' dialog's text box ends 88 px into it; the links follow 2 px apart in the test
// world's 16-pixel lines.
constexpr int kTextBoxBottom = 88, kTextBoxLeft = 10, kLinkGap = 2, kLineHeight = 16;
// The lists' rows start 36 px into their dialogs, 37 px each.
constexpr int kRowsTop = 36, kRowHeight = 37, kRowsLeft = 10;
constexpr size_t kWaresConfirm = 2, kInputSend = 1;
// The Grey Wolf stands on tile (25, 10) of the market town, the player on (20, 16) at the
// screen's centre: five columns right and six rows up, its body over the tile.
constexpr int kWolfY = 300 - 6 * 32 - 8, kWolfX = 400 + 5 * 48;

class NpcXvfb : public testsupport::WorldScreenTest {
protected:
    // The n-th (from 0) answer link of the links' dialog, clicked near its left end.
    void ClickLink(int n) {
        const auto box = world->DialogBox(kLinksKind);
        ASSERT_TRUE(box.has_value());
        const int top = (*box)[0] + kTextBoxBottom + kLinkGap + n * (kLineHeight + kLinkGap);
        world->Display().Click(top + kLineHeight / 2, (*box)[1] + kTextBoxLeft + 6);
    }
    // A row of a list dialog, clicked (twice for a double-click).
    void ClickRow(int kind, int row, int repeat) {
        const auto box = world->DialogBox(kind);
        ASSERT_TRUE(box.has_value());
        world->Display().Click((*box)[0] + kRowsTop + row * kRowHeight + kRowHeight / 2, (*box)[1] + kRowsLeft + 100, 1,
                               repeat);
    }
    // The input line takes the keys from the first tick after its dialog was built.
    // The screen as it stands, kept under the name when pictures are asked for.
    void Keep(const std::string& name) {
        testsupport::Dump shot;
        ASSERT_TRUE(world->Ping());
        world->Shot(name, &shot);
        world->KeepShot(name, "npc_" + name);
    }
    bool WaitLine(size_t built) {
        return world->WaitTrace("^build 19$", built) && world->WaitTrace("^focus TextEditControlPane$", focused_ + built);
    }

    size_t focused_ = 0;
};

TEST_F(NpcXvfb, Conversation) {
    WorldScreenOptions options;
    options.controls = {"pause"};
    world = std::make_unique<WorldScreenRig>(options);
    ASSERT_TRUE(world->Start());
    ASSERT_TRUE(Do(world->WaitTrace("^loading cleared$")));
    focused_ = world->CountTrace("^focus TextEditControlPane$");

    world->Display().Click(kWolfY, kWolfX);
    ASSERT_TRUE(Do(world->WaitLog("npc conversation begun")));
    ASSERT_TRUE(Do(world->WaitTrace("^show 16$")));
    ASSERT_TRUE(Do(world->WaitDialog(kLinksKind)));
    Keep("links");
    ClickLink(1);
    ASSERT_TRUE(Do(world->WaitLog("npc answer accepted: kind 0 value 200$")));
    ASSERT_TRUE(Do(world->WaitTrace("^close 16$")));

    ASSERT_TRUE(Do(WaitLine(1)));
    world->Display().Type("Tester");
    world->Display().Key("Return");
    ASSERT_TRUE(Do(world->WaitLog("npc answer accepted: kind 2 value 210 text \"Tester\"$")));

    ASSERT_TRUE(Do(world->WaitDialog(kWaresKind)));
    ClickRow(kWaresKind, 1, 1);
    Keep("wares");
    ASSERT_TRUE(world->ClickControl(kWaresKind, kWaresConfirm));
    ASSERT_TRUE(Do(world->WaitLog("npc answer accepted: kind 4 value 410 ware \"Wolf Fang\"$")));
    ASSERT_TRUE(Do(world->WaitTrace("^close 17$")));

    ASSERT_TRUE(Do(world->WaitDialog(kOwnItemsKind)));
    Keep("own_items");
    ClickRow(kOwnItemsKind, 1, 2);
    ASSERT_TRUE(Do(world->WaitLog("npc answer accepted: kind 5 value 510 slot 2$")));
    ASSERT_TRUE(Do(world->WaitTrace("^close 18$")));

    ASSERT_TRUE(Do(world->WaitTrace("^build 16$", 2)));
    ClickLink(0);
    ASSERT_TRUE(Do(world->WaitLog("npc answer accepted: kind 1 value 110$")));

    ASSERT_TRUE(Do(WaitLine(2)));
    world->Display().Type("I swear");
    Keep("input");
    ASSERT_TRUE(world->ClickControl(kInputKind, kInputSend));
    ASSERT_TRUE(Do(world->WaitLog("npc answer accepted: kind 3 value 310 text \"I swear\", conversation ended$")));
    ASSERT_TRUE(Do(world->WaitTrace("^close 19$", 2)));
    EXPECT_EQ(world->CountLog("npc answer refused"), 0u);
    EXPECT_TRUE(world->Running());
}

}  // namespace
}  // namespace npcxvfbtest
