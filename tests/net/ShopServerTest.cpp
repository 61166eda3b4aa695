// The test server's shops and manufacture window over real connections, read with the client's
// message classes: a player's shop opened, visited and bought out by a second player; Merchant
// Ola's wares; requests that do not fit refused in the log; the manufacture window's cells, its
// combination finished a second later and its end.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "net/packets/AllPackets.h"
#include "tests/net/WorldServerTest.h"

namespace shopservertest {

using testsupport::RawPlayer;

constexpr uint32_t kOla = 1001;
constexpr uint32_t kShopFlag = 0x2000;

template <typename T>
std::unique_ptr<T> WaitFor(RawPlayer& player, uint32_t timeoutMs = 5000) {
    std::unique_ptr<SPacket> p = player.Wait(T::kType, timeoutMs);
    return std::unique_ptr<T>(static_cast<T*>(p.release()));
}

class ShopServer : public nettest::WorldServerTest {
protected:
    ShopServer() : WorldServerTest({{u"seller", u"secret1"}, {u"buyer", u"secret2"}}) {}

    // Sent, then waits for the log line it causes.
    bool SentAndLogged(RawPlayer& player, CPacket& packet, const std::string& logged) {
        const size_t mark = server->Log().size();
        packet.SetAutoDelete(false);
        player.Send(packet);
        return server->WaitForLog(logged, 5000, mark);
    }
    bool Trade(RawPlayer& player, uint8_t subType, const std::string& logged, uint32_t value = 0) {
        CTradePacket packet;
        packet.subType = subType;
        packet.value = value;
        return SentAndLogged(player, packet, logged);
    }
    bool Buy(RawPlayer& player, uint8_t cell, uint16_t count, const std::string& logged) {
        CTradePacket packet;
        packet.subType = CTradePacket::kSell;
        packet.AddSlot(cell, count);
        return SentAndLogged(player, packet, logged);
    }
    std::unique_ptr<STradePacket> Next(RawPlayer& player) { return WaitFor<STradePacket>(player); }
};

// The seller opens a shop of two stacks (the record with the flag and the title goes to the map);
// the buyer visits, buys part of one and then the rest of both; the seller, sold out, is told to
// close. Refused: a shop from an empty slot, a count above the stack, a purchase above the cell.
TEST_F(ShopServer, APlayersShopIsVisitedAndBoughtOut) {
    RawPlayer seller, buyer;
    ASSERT_TRUE(Enter(seller, u"seller", u"secret1"));
    ASSERT_TRUE(Enter(buyer, u"buyer", u"secret2"));
    seller.TakeAll();
    buyer.TakeAll();

    CTradePacket bad;
    bad.subType = CTradePacket::kBuy;
    bad.AddItem(60, 1, 10);
    EXPECT_TRUE(SentAndLogged(seller, bad, "shop refused: slot 60 is empty"));
    CTradePacket tooMany;
    tooMany.subType = CTradePacket::kBuy;
    tooMany.AddItem(1, 6, 10);
    EXPECT_TRUE(SentAndLogged(seller, tooMany, "shop refused: a count of 6 from slot 1 holding 5"));

    CTradePacket open;
    open.subType = CTradePacket::kBuy;
    open.AddItem(1, 3, 10);
    open.AddItem(2, 1, 999999999);
    ASSERT_TRUE(SentAndLogged(seller, open, "opens a shop of 2"));
    auto goods = Next(seller);
    ASSERT_NE(goods, nullptr);
    ASSERT_EQ(goods->wares.size(), 2u);
    EXPECT_EQ(goods->wares[1].cell, 2);
    EXPECT_EQ(goods->wares[1].price, 999999999u);
    auto record = WaitFor<SPutHumanObjectPacket>(buyer);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->objectId, seller.Id());
    EXPECT_NE(record->look.flags & kShopFlag, 0u);
    EXPECT_EQ(record->shopName, u"seller's shop");

    ASSERT_TRUE(Trade(buyer, CTradePacket::kObject, "visits the shop of " + std::to_string(seller.Id()), seller.Id()));
    goods = Next(buyer);
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->wares.size(), 2u);
    EXPECT_TRUE(Buy(buyer, 1, 4, "shop refused: a count of 4 of 3"));
    ASSERT_TRUE(Buy(buyer, 1, 2, "buys 2 of cell 1"));
    for (RawPlayer* side : {&buyer, &seller}) {
        auto change = Next(*side);
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->subType, 2);
        EXPECT_EQ(change->value, 1);
        EXPECT_EQ(change->count, 1);
    }
    ASSERT_NE(WaitFor<SAddInventoryPacket>(buyer), nullptr);
    ASSERT_TRUE(Buy(buyer, 1, 1, "buys 1 of cell 1"));
    ASSERT_TRUE(Buy(buyer, 2, 1, "buys 1 of cell 2"));
    for (RawPlayer* side : {&buyer, &seller}) {
        auto first = Next(*side), second = Next(*side);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->subType, 1);
        EXPECT_EQ(second->subType, 1);
    }
    auto closing = Next(seller);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->subType, 3);
    EXPECT_EQ(closing->value, 1);
}

// Ola's four wares, one at 999,999,999 for five pieces; the visit ends with 3 (flag 0); an own
// shop closes with 3 and the record without the flag.
TEST_F(ShopServer, OlasWaresAndTheEnds) {
    RawPlayer player;
    ASSERT_TRUE(Enter(player, u"seller", u"secret1"));
    player.TakeAll();
    ASSERT_TRUE(Trade(player, CTradePacket::kObject, "visits the shop of 1001", kOla));
    auto goods = Next(player);
    ASSERT_NE(goods, nullptr);
    ASSERT_EQ(goods->wares.size(), 4u);
    EXPECT_EQ(goods->wares[3].price, 999999999u);
    EXPECT_EQ(goods->wares[3].count, 5);
    for (const STradePacket::Ware& ware : goods->wares) EXPECT_GE(ware.icon, 0x8000);
    ASSERT_TRUE(Buy(player, 4, 5, "buys 5 of cell 4"));
    auto soldOut = Next(player);
    ASSERT_NE(soldOut, nullptr);
    EXPECT_EQ(soldOut->subType, 1);
    ASSERT_TRUE(Trade(player, 129, "leaves the shop"));
    auto end = Next(player);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->subType, 3);
    EXPECT_EQ(end->value, 0);
    EXPECT_TRUE(Trade(player, 129, "shop refused: leaving no shop"));

    CTradePacket open;
    open.subType = CTradePacket::kBuy;
    open.AddItem(4, 1, 5);
    ASSERT_TRUE(SentAndLogged(player, open, "opens a shop of 1"));
    ASSERT_NE(Next(player), nullptr);
    auto flagged = WaitFor<SPutHumanObjectPacket>(player);
    ASSERT_NE(flagged, nullptr);
    EXPECT_NE(flagged->look.flags & kShopFlag, 0u);
    ASSERT_TRUE(Trade(player, 1, "closes the shop"));
    end = Next(player);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->subType, 3);
    auto record = WaitFor<SPutHumanObjectPacket>(player);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->look.flags & kShopFlag, 0u);
}

// The window opened by the control line takes an item into a free cell (checked), combines a
// second later (the used stack shrinks, the new item comes in, the window ends) and gives up.
TEST_F(ShopServer, TheManufactureWindowCombinesASecondLater) {
    RawPlayer player;
    ASSERT_TRUE(Enter(player, u"seller", u"secret1"));
    CManufacturePacket early;
    early.subType = 0;
    EXPECT_TRUE(SentAndLogged(player, early, "manufacture refused: no window is open"));
    ASSERT_TRUE(server->Control("manufacture 0 1 4"));
    ASSERT_NE(WaitFor<SManufacturePacket>(player), nullptr);
    player.TakeAll();

    CManufacturePacket put;
    put.subType = 0;
    put.first = 1;
    put.number = 9;
    EXPECT_TRUE(SentAndLogged(player, put, "manufacture refused: a count of 9 of 5"));
    put.number = 2;
    ASSERT_TRUE(SentAndLogged(player, put, "puts 2 of slot 1 into cell 1"));
    auto cell = WaitFor<SManufacturePacket>(player);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->subType, SManufacturePacket::kItem);
    EXPECT_EQ(cell->first, 1);
    put.second = 1;
    put.first = 2;
    put.number = 1;
    EXPECT_TRUE(SentAndLogged(player, put, "manufacture refused: cell 1 is not free"));

    CManufacturePacket combine;
    combine.subType = 2;
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(SentAndLogged(player, combine, "combines 1 cells"));
    auto end = WaitFor<SManufacturePacket>(player);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->subType, 1);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(900));
    auto shrunk = WaitFor<SAddInventoryPacket>(player);
    ASSERT_NE(shrunk, nullptr);

    ASSERT_TRUE(server->Control("manufacture 0 2 6"));
    ASSERT_NE(WaitFor<SManufacturePacket>(player), nullptr);
    CManufacturePacket giveUp;
    giveUp.subType = 3;
    ASSERT_TRUE(SentAndLogged(player, giveUp, "gives up the manufacture"));
    end = WaitFor<SManufacturePacket>(player);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->subType, 1);
}

}  // namespace shopservertest
