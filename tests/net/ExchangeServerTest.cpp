// The test server's exchange over real connections read with the client's message classes: two
// players open it, put items and money on the table and confirm, and the goods change hands;
// the requests it refuses; a world character played by the control lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/packets/AllPackets.h"
#include "tests/net/WorldServerTest.h"
#include "tests/support/RawPlayer.h"

namespace {

using testsupport::RawPlayer;

constexpr uint32_t kGuard = 1002;

std::unique_ptr<SExchangePacket> NextExchange(RawPlayer& player) {
    std::unique_ptr<SPacket> p = player.Wait(SExchangePacket::kType, 5000);
    return std::unique_ptr<SExchangePacket>(static_cast<SExchangePacket*>(p.release()));
}

// The next message of the class that passes the check (the entry's own lists come first).
template <typename T, typename Check>
std::unique_ptr<T> WaitFor(RawPlayer& player, Check check) {
    for (std::unique_ptr<SPacket> p = player.Wait(T::kType, 5000); p; p = player.Wait(T::kType, 5000)) {
        std::unique_ptr<T> m(static_cast<T*>(p.release()));
        if (check(*m)) return m;
    }
    return nullptr;
}

class ExchangeServer : public nettest::WorldServerTest {
protected:
    ExchangeServer() : WorldServerTest({{u"trader", u"secret1"}, {u"buyer", u"secret2"}}) {}

    // Sends the request and waits for its log line.
    bool Request(RawPlayer& player, uint8_t subType, uint32_t partner, const std::string& logged, uint8_t slot = 0,
                 uint8_t count = 0, uint32_t amount = 0) {
        CExchangePacket packet;
        packet.SetAutoDelete(false);
        packet.subType = subType;
        packet.id = partner;
        packet.slot = slot;
        packet.count = count;
        packet.amount = amount;
        const size_t mark = server->Log().size();
        player.Send(packet);
        return server->WaitForLog(logged, 5000, mark);
    }
    bool Control(const std::string& line, const std::string& logged) {
        const size_t mark = server->Log().size();
        return server->Control(line) && server->WaitForLog(logged, 5000, mark);
    }
    // The next exchange message of the player, as "SUB SIDE" with its count, amount or text.
    static std::string Next(RawPlayer& player) {
        const auto m = NextExchange(player);
        if (!m) return "none";
        std::string line = std::to_string(m->subType) + " " + std::to_string(m->subType == 0 ? m->id : m->side);
        if (m->subType == 2) line += " x" + std::to_string(m->count);
        if (m->subType == 3) line += " $" + std::to_string(m->amount);
        if (m->subType == 0 || m->subType >= 4) line += " " + std::string(m->text.begin(), m->text.end());
        return line;
    }
};

TEST_F(ExchangeServer, TwoPlayersTradeItemsAndMoney) {
    RawPlayer trader, buyer;
    ASSERT_TRUE(Enter(trader, u"trader", u"secret1"));
    ASSERT_TRUE(Enter(buyer, u"buyer", u"secret2"));
    const uint32_t t = trader.Id(), b = buyer.Id();
    const std::string tid = std::to_string(t), bid = std::to_string(b);

    ASSERT_TRUE(Request(trader, 0, b, "opens an exchange with buyer"));
    EXPECT_EQ(Next(trader), "0 " + bid + " buyer");
    EXPECT_EQ(Next(buyer), "0 " + tid + " trader");
    // A second exchange for either is refused.
    EXPECT_TRUE(Request(buyer, 0, t, "exchange refused: already exchanging"));

    // The potion stack (5) is asked for a count; the ring goes on at once.
    ASSERT_TRUE(Request(trader, 1, b, "is asked how many of slot 1", 1));
    EXPECT_EQ(Next(trader), "1 1");
    ASSERT_TRUE(Request(trader, 2, b, "offers slot 1", 1, 2));
    ASSERT_TRUE(Request(trader, 1, b, "offers slot 2", 2));
    for (const char* want : {"2 0 x2", "2 0 x1"}) EXPECT_EQ(Next(trader), want);
    for (const char* want : {"2 1 x2", "2 1 x1"}) EXPECT_EQ(Next(buyer), want);
    ASSERT_TRUE(Request(buyer, 1, t, "offers slot 5", 5));
    ASSERT_TRUE(Request(trader, 3, b, "offers 100 money", 0, 0, 100));
    EXPECT_EQ(Next(trader), "2 1 x1");
    EXPECT_EQ(Next(trader), "3 0 $100");
    EXPECT_EQ(Next(buyer), "2 0 x1");
    EXPECT_EQ(Next(buyer), "3 1 $100");

    // Refused, each with its reason: another partner, an empty or offered slot, a back pack, a
    // count past the stack, more money than the character has, a sub-type past 5.
    EXPECT_TRUE(Request(trader, 1, b + 1, "exchange refused: partner"));
    EXPECT_TRUE(Request(trader, 1, b, "exchange refused: slot 60 is empty", 60));
    EXPECT_TRUE(Request(trader, 1, b, "exchange refused: slot 2 is already offered", 2));
    EXPECT_TRUE(Request(trader, 1, b, "exchange refused: a back pack stays", 3));
    EXPECT_TRUE(Request(trader, 2, b, "exchange refused: count 4 of 3", 4, 4));
    EXPECT_TRUE(Request(trader, 3, b, "exchange refused: money 5001 of 5000", 0, 0, 5001));
    EXPECT_TRUE(Request(trader, 6, b, "exchange refused: sub-type 6"));

    ASSERT_TRUE(Request(trader, 5, b, "exchange confirmed by trader"));
    EXPECT_EQ(Next(trader), "5 0 trader confirmed.");
    EXPECT_EQ(Next(buyer), "5 1 trader confirmed.");
    EXPECT_TRUE(Request(trader, 3, b, "exchange refused: already confirmed", 0, 0, 1));
    ASSERT_TRUE(Request(buyer, 5, t, "exchange done between trader and buyer"));
    EXPECT_EQ(Next(trader), "5 1 The exchange is done.");
    EXPECT_EQ(Next(buyer), "5 0 The exchange is done.");

    // The trader keeps 3 potions, gives the ring and the money, and takes the shield; the buyer
    // gives the shield and takes two potions, the ring and the money.
    using Add = SAddInventoryPacket;
    EXPECT_TRUE(WaitFor<Add>(trader, [](const Add& m) { return m.slot == 1 && m.count.count == 3; }));
    EXPECT_TRUE(WaitFor<SRemoveInventoryPacket>(trader, [](const auto& m) { return m.slot == 2; }));
    EXPECT_TRUE(WaitFor<Add>(trader, [](const Add& m) { return m.name == u"Round Shield" && m.slot != 5; }));
    EXPECT_TRUE(WaitFor<SStatusPacket>(trader, [](const auto& m) { return m.experienceNext == 4900; }));
    EXPECT_TRUE(WaitFor<SRemoveInventoryPacket>(buyer, [](const auto& m) { return m.slot == 5; }));
    EXPECT_TRUE(WaitFor<Add>(buyer, [](const Add& m) { return m.name == u"Red Potion" && m.count.count == 2; }));
    EXPECT_TRUE(WaitFor<Add>(buyer, [](const Add& m) { return m.name == u"Silver Ring" && m.slot != 2; }));
    EXPECT_TRUE(WaitFor<SStatusPacket>(buyer, [](const auto& m) { return m.experienceNext == 5100; }));

    // Closed: nothing more is taken; a new one can be cancelled by either side.
    EXPECT_TRUE(Request(trader, 5, b, "exchange refused: no exchange open"));
    ASSERT_TRUE(Request(buyer, 0, t, "opens an exchange with trader"));
    ASSERT_TRUE(Request(trader, 4, b, "exchange cancelled by trader"));
    EXPECT_EQ(Next(buyer), "0 " + tid + " trader");
    EXPECT_EQ(Next(buyer), "4 0 trader cancelled the exchange.");
    EXPECT_EQ(Next(trader), "0 " + bid + " buyer");
    EXPECT_EQ(Next(trader), "4 0 trader cancelled the exchange.");
}

TEST_F(ExchangeServer, AWorldCharacterIsPlayedByControlLines) {
    RawPlayer trader;
    ASSERT_TRUE(Enter(trader, u"trader", u"secret1"));
    EXPECT_TRUE(Control("partner confirm", "control refused: no exchange with a world character"));
    EXPECT_TRUE(Control("exchange 4242", "exchange refused: no character 4242 on map 1"));
    ASSERT_TRUE(Control("exchange 1002", "opens an exchange with Guard Tamsin"));
    EXPECT_EQ(Next(trader), "0 1002 Guard Tamsin");
    ASSERT_TRUE(Control("partner offer", "Guard Tamsin offers Guard's Badge x2"));
    ASSERT_TRUE(Control("partner money 50", "Guard Tamsin offers 50 money"));
    EXPECT_TRUE(Control("partner money 100001", "control refused: partner money 100001"));
    EXPECT_EQ(Next(trader), "2 1 x2");
    EXPECT_EQ(Next(trader), "3 1 $50");
    ASSERT_TRUE(Request(trader, 5, kGuard, "exchange confirmed by trader"));
    EXPECT_EQ(Next(trader), "5 0 trader confirmed.");
    ASSERT_TRUE(Control("partner confirm", "exchange done between trader and Guard Tamsin"));
    EXPECT_EQ(Next(trader), "5 1 The exchange is done.");
    EXPECT_TRUE(WaitFor<SAddInventoryPacket>(trader, [](const auto& m) { return m.name == u"Guard's Badge"; }));
    EXPECT_TRUE(WaitFor<SStatusPacket>(trader, [](const auto& m) { return m.experienceNext == 5050; }));

    ASSERT_TRUE(Control("exchange 1002", "opens an exchange with Guard Tamsin"));
    ASSERT_TRUE(Control("partner cancel", "exchange cancelled by Guard Tamsin"));
    EXPECT_EQ(Next(trader), "0 1002 Guard Tamsin");
    EXPECT_EQ(Next(trader), "4 0 Guard Tamsin cancelled the exchange.");
}

}  // namespace
