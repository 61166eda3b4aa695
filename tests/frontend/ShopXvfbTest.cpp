// The personal shop and the manufacture window on a virtual display, in the world. The shop:
// Alt+S, a stack put in with a count and priced, Confirm; a second player buys and the cell's
// count falls; Esc leaves the open shop, its close button ends it; a right click on Merchant Ola
// shows her goods and a confirmed purchase reaches the server; beside the marked tiles the visit
// is refused. The manufacture window: opened by the server, an item dropped into a cell, the
// button's animation with its sound, and the server's finish closing it. Each step is judged by
// the server's log and the client's trace.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/packets/CTradePacket.h"
#include "net/packets/STradePacket.h"
#include "tests/support/WorldScreenRig.h"
#include "tests/support/WorldScreenTest.h"
#include "tests/frontend/TradeXvfb.h"
#include "tests/support/Xvfb.h"

namespace shopxvfbtest {

namespace {

using testsupport::WorldScreenOptions;
using testsupport::GridCell;
using testsupport::TileX;
using testsupport::TileY;
using testsupport::WorldScreenRig;
using tradexvfb::TradeXvfb;

constexpr int kInventoryKind = 4, kShopKind = 34, kCountKind = 22;
constexpr size_t kGrid = 1, kConfirm = 1, kClose = 2, kCells = 6;
constexpr int kGridHeight = 102, kGridWidth = 8 * 33 + 16, kCellWidth = 33, kCellHeight = 34;
constexpr int kCellColumnHeight = 3 * 33 + 32;

// The shop's cell (1 to 4) where the dialog stands in the skin.
std::pair<int, int> ShopCell(int cell) {
    const auto [y, x] = testsupport::SkinControlCentre(kShopKind, kCells);
    return {y - kCellColumnHeight / 2 + (cell - 1) * 33 + 16, x};
}


TEST_F(TradeXvfb, Shop) {
    WorldScreenOptions options;
    options.controls = {"pause"};
    options.secondPlayer = true;
    ASSERT_TRUE(Start(options));
    ASSERT_TRUE(Do(world->WaitTrace("^slot inventory 1 32769$")));

    // Alt+S: the shop in setting up, beside the inventory. Three of the five potions of slot 1
    // go in, priced 250.
    world->Display().Key("alt+s");
    ASSERT_TRUE(Do(world->WaitTrace("^shop 1$")));
    ASSERT_TRUE(Do(world->WaitDialog(kShopKind)));
    ASSERT_TRUE(Do(world->WaitDialog(kInventoryKind)));
    Drag(GridCell(0), ShopCell(1));
    ASSERT_TRUE(Do(world->WaitDialog(kCountKind)));
    world->Display().Type("3");
    world->Display().Key("Return");
    world->Display().Type("250");
    world->Display().Key("Return");
    ASSERT_TRUE(Do(world->ClickControl(kShopKind, kConfirm)));
    ASSERT_TRUE(Do(world->WaitLog(" opens a shop of 1$")));
    ASSERT_TRUE(Do(world->WaitTrace("^shop cell 1 3$")));
    ASSERT_TRUE(Do(world->WaitTrace("^shop 2$")));

    // The second player visits and buys one: the cell's count falls.
    testsupport::SecondPlayer& second = world->Second();
    auto visit = std::make_unique<CTradePacket>();
    visit->subType = CTradePacket::kObject;
    visit->value = world->PlayerId();
    second.Send(std::move(visit));
    ASSERT_TRUE(second.WaitHeard<STradePacket>([](const STradePacket& p) { return p.subType == 0 && p.wares.size() == 1; }));
    auto buy = std::make_unique<CTradePacket>();
    buy->subType = CTradePacket::kSell;
    buy->AddSlot(1, 1);
    second.Send(std::move(buy));
    ASSERT_TRUE(Do(world->WaitLog(" buys 1 of cell 1 from ")));
    ASSERT_TRUE(Do(world->WaitTrace("^shop cell 1 2$")));

    // Esc leaves the open shop (it goes on to the key bindings, which ask whether to quit: no);
    // the close button asks the server, which ends it.
    world->Display().Key("Escape");
    ASSERT_TRUE(Do(world->WaitTrace("^alert S81$")));
    world->Display().Key("Escape");
    ASSERT_TRUE(Do(world->ClickControl(kShopKind, kClose)));
    ASSERT_TRUE(Do(world->WaitLog(" closes the shop$")));
    ASSERT_TRUE(Do(world->WaitTrace("^shop 0$")));
    EXPECT_EQ(world->CountTrace("^shop 0$"), 1u) << "Esc closed nothing";

    // Merchant Ola at (22, 13), two tiles east and three north of the spawn: her goods; two of
    // her crowns bought after the question.
    world->Display().Click(TileY(-3) - 10, TileX(2), 3);
    ASSERT_TRUE(Do(world->WaitLog(" visits the shop of 1001$")));
    ASSERT_TRUE(Do(world->WaitTrace("^shop 3$")));
    ASSERT_TRUE(Do(world->WaitTrace("^shop cell 4 5$")));
    const auto crown = ShopCell(4);
    world->Display().Click(crown.first, crown.second, 1, 2);
    ASSERT_TRUE(Do(world->WaitDialog(kCountKind)));
    world->Display().Type("2");
    world->Display().Key("Return");
    ASSERT_TRUE(Do(world->WaitTrace("^alert T.*1999999998")));
    world->Display().Key("Return");
    ASSERT_TRUE(Do(world->WaitLog(" buys 2 of cell 4 from 1001$")));
    ASSERT_TRUE(Do(world->WaitTrace("^shop cell 4 3$")));
    ASSERT_TRUE(Do(world->ClickControl(kShopKind, kClose)));
    ASSERT_TRUE(Do(world->WaitLog(" leaves the shop$")));
    ASSERT_TRUE(Do(world->WaitTrace("^shop 0$", 2)));

    // Beside the marked tiles (26 to 28, 12 to 14) the visit is refused with the alert.
    ASSERT_TRUE(world->Control("fieldmap 1 23 15"));
    ASSERT_TRUE(Do(world->WaitTrace("^loading cleared$", 2)));
    world->Display().Click(TileY(-2) - 10, TileX(-1), 3);
    ASSERT_TRUE(Do(world->WaitTrace("^alert S491$")));
    EXPECT_EQ(world->CountLog(" visits the shop of 1001$"), 1u);
    EXPECT_TRUE(world->Running());
}

// The server's window of four cells; the ring of slot 2 dropped into the first cell; the button:
// the kind's sound during the animation, and a second later the server's finish closes the window
// (the ring gone, the new item in).
TEST_F(TradeXvfb, Manufacture) {
    WorldScreenOptions options;
    options.controls = {"pause"};
    ASSERT_TRUE(Start(options));
    ASSERT_TRUE(Do(world->WaitTrace("^slot inventory 2 32772$")));
    ASSERT_TRUE(world->Control("manufacture 0 1 4"));
    ASSERT_TRUE(Do(world->WaitDialog(kInventoryKind)));
    // Four cells: the window's top is 300 - 203 / 2, its left 400 - 60; the cells start at
    // (27, 74) in it, the button's centre at (60, 159).
    const int top = 300 - 203 / 2, left = 400 - 60;
    Drag(GridCell(1), {top + 74 + 16, left + 27 + 16});
    ASSERT_TRUE(Do(world->WaitLog(" puts 1 of slot 2 into cell 1$")));
    world->Display().Click(top + 159, left + 60);
    ASSERT_TRUE(Do(world->WaitLog(" combines 1 cells$")));
    ASSERT_TRUE(Do(world->WaitTrace("^sound 200$")));
    ASSERT_TRUE(Do(world->WaitLog(" manufacture finished$")));
    ASSERT_TRUE(Do(world->WaitTrace("^slot inventory 2 empty$")));
    EXPECT_TRUE(world->Running());
}

}  // namespace

}  // namespace shopxvfbtest
