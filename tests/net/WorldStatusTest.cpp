// The test server's status area over a real connection, read with the client's message classes:
// the status after entering with its experience block and bonus points, points spent on
// abilities until none is left, refused codes, the answer to the player's own information, and
// the switches the options' toggle codes flip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/packets/AllPackets.h"
#include "tests/net/WorldServerTest.h"
#include "tests/support/RawPlayer.h"

namespace {

using testsupport::RawPlayer;

class WorldStatus : public nettest::WorldServerTest {
protected:
    WorldStatus() : WorldServerTest({{u"player1", u"secret1"}}) {}

    static std::unique_ptr<SStatusPacket> NextStatus(RawPlayer& player, uint32_t timeoutMs = 5000) {
        std::unique_ptr<SPacket> packet = player.Wait(SStatusPacket::kType, timeoutMs);
        return std::unique_ptr<SStatusPacket>(static_cast<SStatusPacket*>(packet.release()));
    }
    static void Raise(RawPlayer& player, uint8_t code) {
        CAddAbilityPacket add;
        add.SetAutoDelete(false);
        add.ability = code;
        player.Send(add);
    }
};

// Three points after entering; each code 2^(k-1) raises ability k and a fresh status follows;
// with none left, and for codes of no ability, the server refuses and sends nothing.
TEST_F(WorldStatus, BonusPointsRaiseAbilitiesUntilNoneIsLeft) {
    RawPlayer player;
    ASSERT_TRUE(Enter(player, u"player1", u"secret1"));
    std::unique_ptr<SStatusPacket> status = NextStatus(player);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->Has(SStatusPacket::kMaxima));
    EXPECT_TRUE(status->Has(SStatusPacket::kPoints));
    ASSERT_TRUE(status->Has(SStatusPacket::kExperience));
    EXPECT_LE(status->experienceWord, 100);
    EXPECT_GT(status->experienceNext, status->experience);
    EXPECT_EQ(status->bytes2[0], 3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(status->abilities[i], 10) << i;

    const size_t logged = server->Log().size();
    // Ability 5, ability 1, ability 5 again: the points left after each.
    for (auto [code, left] : {std::pair<uint8_t, uint8_t>{16, 2}, {1, 1}, {16, 0}}) {
        SCOPED_TRACE(int(code));
        Raise(player, code);
        status = NextStatus(player);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->bytes2[0], left);
    }
    EXPECT_EQ(status->abilities[0], 11);
    EXPECT_EQ(status->abilities[4], 12);
    EXPECT_EQ(status->abilities[1], 10);
    EXPECT_TRUE(server->WaitForLog("raises ability 5 to 12, 0 points left", 2000, logged));

    Raise(player, 2);
    EXPECT_TRUE(server->WaitForLog("refused: ability 2 raised without a bonus point", 2000, logged));
    for (uint8_t bad : {0, 3, 32, 255}) {
        Raise(player, bad);
        EXPECT_TRUE(server->WaitForLog("refused: ability code " + std::to_string(bad), 2000, logged)) << int(bad);
    }
    EXPECT_EQ(NextStatus(player, 300), nullptr);
}

// The player's own information with the group switch; any other request is refused.
TEST_F(WorldStatus, TheOwnInformationAllowsTheGroup) {
    RawPlayer player;
    ASSERT_TRUE(Enter(player, u"player1", u"secret1"));
    const size_t logged = server->Log().size();
    auto ask = [&](uint8_t kind, uint32_t id, uint8_t what) {
        CObjectInfoRequestPacket request;
        request.SetAutoDelete(false);
        request.kind = kind;
        request.objectId = id;
        request.what = what;
        player.Send(request);
    };
    ask(1, player.Id(), 1);
    std::unique_ptr<SPacket> packet = player.Wait(SObjectInfoReplyPacket::kType);
    ASSERT_NE(packet, nullptr);
    const auto& reply = static_cast<const SObjectInfoReplyPacket&>(*packet);
    EXPECT_EQ(reply.kind, SObjectInfoReplyPacket::kFull);
    EXPECT_EQ(reply.flags, SObjectInfoReplyPacket::kNameBlock);
    EXPECT_EQ(reply.objectId, player.Id());
    EXPECT_EQ(reply.name, u"player1");
    EXPECT_EQ(reply.switches & 1u, 1u);

    ask(1, player.Id() + 1, 1);
    ask(2, player.Id(), 1);
    EXPECT_TRUE(server->WaitForLog("refused: object information", 2000, logged));
    EXPECT_EQ(player.Wait(SObjectInfoReplyPacket::kType, 300), nullptr);
}

// Bits 0 and 5 to 10 at first; each code flips its bit and the answer is the own information
// with the switches as they now are, which a later request also reads. A message with an
// unknown code, or without codes, changes nothing and is not answered.
TEST_F(WorldStatus, ToggleCodesFlipTheCharactersSwitches) {
    RawPlayer player;
    ASSERT_TRUE(Enter(player, u"player1", u"secret1"));
    const size_t logged = server->Log().size();
    const auto next = [&](uint32_t timeoutMs = 5000) -> std::unique_ptr<SObjectInfoReplyPacket> {
        std::unique_ptr<SPacket> packet = player.Wait(SObjectInfoReplyPacket::kType, timeoutMs);
        return std::unique_ptr<SObjectInfoReplyPacket>(static_cast<SObjectInfoReplyPacket*>(packet.release()));
    };
    const auto toggle = [&](std::vector<uint8_t> codes) {
        CToggleStatusPacket packet;
        packet.SetAutoDelete(false);
        packet.options = std::move(codes);
        player.Send(packet);
    };
    struct Case {
        std::vector<uint8_t> codes;
        uint32_t switches;
    };
    constexpr uint32_t kFirst = 0x7E1;
    const Case cases[] = {
        {{1, 10}, kFirst ^ 0x480},
        {{3, 4, 16, 15}, kFirst ^ 0x480 ^ 0x100 ^ 0x200 ^ 0x20 ^ 0x40},
        {{2, 9}, 0x002},
        {{9, 9, 1}, 0x082},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        toggle(c.codes);
        std::unique_ptr<SObjectInfoReplyPacket> reply = next();
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->kind, SObjectInfoReplyPacket::kFull);
        EXPECT_EQ(reply->flags, SObjectInfoReplyPacket::kNameBlock);
        EXPECT_EQ(reply->objectId, player.Id());
        EXPECT_EQ(reply->switches, c.switches);
    }
    toggle({1, 5});
    EXPECT_TRUE(server->WaitForLog("refused: unknown toggle code 5", 2000, logged));
    toggle({});
    EXPECT_TRUE(server->WaitForLog("refused: toggle count 0", 2000, logged));
    EXPECT_EQ(next(300), nullptr);

    CObjectInfoRequestPacket request;
    request.SetAutoDelete(false);
    request.kind = 1;
    request.objectId = player.Id();
    request.what = 1;
    player.Send(request);
    std::unique_ptr<SObjectInfoReplyPacket> own = next();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->switches, 0x082u);
}

}  // namespace
