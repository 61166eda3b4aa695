// The test server's answers about characters over a real connection, read with the client's
// message classes: the blocks asked for about the world's shopkeeper and about the player, a
// character that is not on the map, and an invitation into the group by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/packets/AllPackets.h"
#include "tests/net/WorldServerTest.h"
#include "tests/support/RawPlayer.h"

namespace {

using testsupport::RawPlayer;
using Reply = SObjectInfoReplyPacket;

constexpr uint32_t kShopkeeper = 1001;

class CharacterInfoServer : public nettest::WorldServerTest {
protected:
    CharacterInfoServer() : WorldServerTest({{u"player1", u"secret1"}}) {}

    void SetUp() override {
        WorldServerTest::SetUp();
        ASSERT_TRUE(Enter(player, u"player1", u"secret1"));
    }
    std::unique_ptr<Reply> Ask(uint32_t id, uint8_t blocks, uint32_t timeoutMs = 5000) {
        CObjectInfoRequestPacket request;
        request.SetAutoDelete(false);
        request.kind = 1;
        request.objectId = id;
        request.what = blocks;
        player.Send(request);
        std::unique_ptr<SPacket> packet = player.Wait(Reply::kType, timeoutMs);
        return std::unique_ptr<Reply>(static_cast<Reply*>(packet.release()));
    }

    RawPlayer player;
};

// Each question gets the blocks it asks for: the name block with the grade and switches and the
// worn pieces (the last slot among them), the legend lines in their colour codes, the pairs.
TEST_F(CharacterInfoServer, EachQuestionGetsItsBlocks) {
    std::unique_ptr<Reply> info = Ask(kShopkeeper, 9);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->kind, Reply::kFull);
    EXPECT_EQ(info->objectId, kShopkeeper);
    EXPECT_EQ(info->flags, 9);
    EXPECT_FALSE(info->name.empty());
    EXPECT_GT(static_cast<int8_t>(info->nameByte1), 0);
    EXPECT_EQ(info->switches & 3u, 3u);
    bool lastSlot = false;
    for (const Reply::Equipment& worn : info->equipment) lastSlot = lastSlot || worn.slot == 16;
    EXPECT_TRUE(lastSlot);

    std::unique_ptr<Reply> lines = Ask(kShopkeeper, 4);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->flags, 4);
    std::vector<uint8_t> codes;
    for (const Reply::Line& line : lines->lines) codes.push_back(line.b);
    EXPECT_EQ(codes, (std::vector<uint8_t>{0, 1, 2, 7}));

    std::unique_ptr<Reply> pairs = Ask(kShopkeeper, 16);
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(pairs->flags, 16);
    EXPECT_FALSE(pairs->pairs.empty());

    std::unique_ptr<Reply> own = Ask(player.Id(), 9);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->objectId, player.Id());
    EXPECT_EQ(own->flags, 9);

    const size_t logged = server->Log().size();
    EXPECT_EQ(Ask(5555, 9, 300), nullptr);
    EXPECT_TRUE(server->WaitForLog("asks about unknown character 5555", 2000, logged));
}

// An invitation by name: the shopkeeper joins the player's new group, both members announced to
// the player; a second invitation and an unknown name are refused.
TEST_F(CharacterInfoServer, AnInvitationJoinsTheNamedCharacter) {
    const size_t logged = server->Log().size();
    auto invite = [&](const std::u16string& name) {
        CGroupPacket packet;
        packet.SetAutoDelete(false);
        packet.name = name;
        player.Send(packet);
    };
    invite(u"Merchant Ola");
    std::vector<uint32_t> joined;
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<SPacket> packet = player.Wait(SUpdateGroupMembersPacket::kType);
        ASSERT_NE(packet, nullptr);
        joined.push_back(static_cast<const SUpdateGroupMembersPacket&>(*packet).memberId);
    }
    EXPECT_EQ(joined, (std::vector<uint32_t>{player.Id(), kShopkeeper}));
    EXPECT_TRUE(server->WaitForLog("a group of 2", 2000, logged));
    invite(u"Merchant Ola");
    EXPECT_TRUE(server->WaitForLog("refused: the invited character is in the group already", 2000, logged));
    invite(u"Nobody Here");
    EXPECT_TRUE(server->WaitForLog("refused: a group invitation of an unknown character", 2000, logged));
}

}  // namespace
