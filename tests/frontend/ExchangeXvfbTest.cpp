// The exchange on a virtual display, in the world, with a second player on the map: it asks; the
// exchange and the inventory show; a potion stack is dropped on the table with a count, money is
// typed and confirmed; the second player offers its ring and confirms; the server's closing
// text shows, the inventory slides out again, and the slot lines show the goods moved.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/packets/CExchangePacket.h"
#include "tests/support/SecondPlayer.h"
#include "tests/support/WorldScreenRig.h"
#include "tests/support/WorldScreenTest.h"
#include "tests/frontend/TradeXvfb.h"
#include "tests/support/Xvfb.h"

namespace exchangexvfbtest {

namespace {

using testsupport::WorldScreenOptions;
using testsupport::GridCell;
using testsupport::TileX;
using testsupport::TileY;
using testsupport::WorldScreenRig;
using tradexvfb::TradeXvfb;

constexpr int kInventoryKind = 4, kExchangeKind = 21, kCountKind = 22;
constexpr size_t kGrid = 1, kConfirm = 1, kPlayerList = 6;
constexpr int kGridHeight = 102, kGridWidth = 8 * 33 + 16, kCellWidth = 33, kCellHeight = 34;

std::unique_ptr<CExchangePacket> ExchangeRequest(uint8_t subType, uint32_t partner, uint8_t slot = 0) {
    auto packet = std::make_unique<CExchangePacket>();
    packet->subType = subType;
    packet->id = partner;
    packet->slot = slot;
    return packet;
}

TEST_F(TradeXvfb, Exchange) {
    WorldScreenOptions options;
    options.controls = {"pause"};
    options.secondPlayer = true;
    ASSERT_TRUE(Start(options));
    WorldScreenRig& rig = *world;
    const auto check = [&](bool done) {
        if (!done) ADD_FAILURE() << rig.Tails();
        return done;
    };
    const uint32_t player = rig.PlayerId();
    const uint32_t second = rig.Second().Id();
    ASSERT_NE(player, 0u);
    // The entry filled slot 1 with five potions.
    const std::string potions = "^slot inventory 1 32769$";
    ASSERT_TRUE(check(rig.WaitTrace(potions)));

    rig.Second().Send(ExchangeRequest(0, player));
    ASSERT_TRUE(check(rig.WaitTrace("^exchange open " + std::to_string(second) + "$")));
    ASSERT_TRUE(check(rig.WaitDialog(kExchangeKind)));
    ASSERT_TRUE(check(rig.WaitDialog(kInventoryKind)));
    testsupport::Dump shown;
    EXPECT_TRUE(rig.Shot("exchange-open", &shown));
    rig.KeepShot("exchange-open", "trade_exchange_open");

    // Two of the five potions onto the table.
    testsupport::VirtualDisplay& screen = rig.Display();
    const auto from = GridCell(0);
    const auto to = testsupport::SkinControlCentre(kExchangeKind, kPlayerList);
    screen.MoveTo(from.first, from.second);
    screen.Press(1);
    for (int step = 1; step <= 4; ++step)
        screen.MoveTo(from.first + (to.first - from.first) * step / 4, from.second + (to.second - from.second) * step / 4);
    screen.Release(1);
    ASSERT_TRUE(check(rig.WaitLog("is asked how many of slot 1$")));
    ASSERT_TRUE(check(rig.WaitDialog(kCountKind)));
    screen.Type("2");
    screen.Key("Return");
    ASSERT_TRUE(check(rig.WaitLog("offers slot 1 \\(Red Potion x2\\)$")));

    // The second player's ring on the other side; the money field has the keys.
    rig.Second().Send(ExchangeRequest(1, player, 2));
    ASSERT_TRUE(check(rig.WaitLog("offers slot 2 \\(Silver Ring x1\\)$")));
    // Enter gives the table's chat line the keys; the line leaves as said, and the keys go back.
    screen.Key("Return");
    screen.Type("hello 42");
    screen.Key("Return");
    ASSERT_TRUE(check(rig.WaitLog("CSayPacket 0 \"hello 42\"$")));
    screen.Type("250");
    ASSERT_TRUE(rig.ClickControl(kExchangeKind, kConfirm));
    ASSERT_TRUE(check(rig.WaitLog("offers 250 money$")));
    ASSERT_TRUE(check(rig.WaitLog("exchange confirmed by tester$")));
    EXPECT_TRUE(rig.Shot("exchange-confirmed", &shown));
    rig.KeepShot("exchange-confirmed", "trade_exchange_confirmed");

    rig.Second().Send(ExchangeRequest(5, player));
    ASSERT_TRUE(check(rig.WaitLog("exchange done between")));
    ASSERT_TRUE(check(rig.WaitTrace("^alert TThe exchange is done\\.$")));
    ASSERT_TRUE(check(rig.WaitTrace("^exchange closed$")));
    ASSERT_TRUE(check(rig.WaitTrace("^close " + std::to_string(kInventoryKind) + "$")));
    // Three potions stay in slot 1; the ring comes into the first free slot, 9.
    ASSERT_TRUE(check(rig.WaitTrace(potions, 2)));
    ASSERT_TRUE(check(rig.WaitTrace("^slot inventory 9 32772$")));
    EXPECT_TRUE(rig.Running());
}

}  // namespace

}  // namespace exchangexvfbtest
