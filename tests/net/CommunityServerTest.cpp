// The test server's community lists over real connections, read with the client's message
// classes: the players in the world as the user list, the guild samples, a friend request from
// one player to another answered and undone, a friend from the start and the switches sent
// back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/packets/CMemberListPacket.h"
#include "net/packets/SMemberListPacket.h"
#include "tests/net/WorldServerTest.h"
#include "tests/support/RawPlayer.h"

namespace communityserver {
namespace {

using testsupport::RawPlayer;

class CommunityServer : public nettest::WorldServerTest {
protected:
    CommunityServer() : WorldServerTest({{u"ann", u"secret1"}, {u"bob", u"secret2"}}) {}

    static void Ask(RawPlayer& player, uint8_t list, uint8_t byte, std::u16string first = {}, std::u16string second = {},
                    uint8_t value = 0) {
        CMemberListPacket m;
        m.SetAutoDelete(false);
        m.subType = list;
        if (list == 1) {
            m.operation = byte;
            m.value = value;
        } else {
            m.value = byte;
            m.secondValue = value;
        }
        m.firstName = std::move(first);
        m.secondName = std::move(second);
        player.Send(m);
    }
    static std::unique_ptr<SMemberListPacket> Next(RawPlayer& player, uint32_t timeoutMs = 5000) {
        std::unique_ptr<SPacket> packet = player.Wait(SMemberListPacket::kType, timeoutMs);
        return std::unique_ptr<SMemberListPacket>(static_cast<SMemberListPacket*>(packet.release()));
    }
    static std::vector<std::string> Names(const SMemberListPacket& m) {
        std::vector<std::string> out;
        for (const SMemberListPacket::Member& each : m.members)
            out.push_back(std::string(each.name.begin(), each.name.end()) + ":" + std::to_string(each.state));
        return out;
    }
};

TEST_F(CommunityServer, ListsRequestsAndSwitches) {
    RawPlayer ann, bob;
    ASSERT_TRUE(Enter(ann, u"ann", u"secret1"));
    ASSERT_TRUE(Enter(bob, u"bob", u"secret2"));

    Ask(ann, 2, 1);
    std::unique_ptr<SMemberListPacket> m = Next(ann);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->subType, 2);
    EXPECT_EQ(m->operation, 1);
    EXPECT_EQ(Names(*m), (std::vector<std::string>{"ann:1", "bob:1"})) << "the level as the number";

    Ask(ann, 0, 2);
    m = Next(ann);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->value, 2);
    EXPECT_EQ(m->members.size(), 3u);

    // Ann asks Bob; Bob accepts: Bob gets his list, Ann the new friend.
    Ask(ann, 1, 1, u"ann", u"bob");
    m = Next(bob);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->operation, 1);
    EXPECT_EQ(m->name, u"ann");
    Ask(bob, 1, 2, u"bob", u"ann");
    m = Next(bob);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->operation, 0);
    EXPECT_EQ(Names(*m), (std::vector<std::string>{"ann:1"}));
    m = Next(ann);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->operation, 2);
    EXPECT_EQ(m->name, u"bob");
    // A second accept has no request to answer.
    Ask(bob, 1, 2, u"bob", u"ann");
    Ask(ann, 1, 0);
    m = Next(ann);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Names(*m), (std::vector<std::string>{"bob:1"}));
    EXPECT_TRUE(server->WaitForLog("refused: no friend request of ann", 2000));

    // Bob removes Ann: both hear it.
    Ask(bob, 1, 4, {}, u"ann");
    m = Next(bob);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->operation, 3);
    EXPECT_EQ(m->name, u"ann");
    m = Next(ann);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->operation, 3);
    EXPECT_EQ(m->name, u"bob");

    // The switches come back with their values.
    Ask(ann, 1, 5, {}, {}, 1);
    m = Next(ann);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->operation, 4);
    EXPECT_EQ(m->value, 1);
    Ask(ann, 2, 0, {}, {}, 1);
    m = Next(ann);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->subType, 2);
    EXPECT_EQ(m->operation, 0);
    EXPECT_EQ(m->value, 1);
}

// A friend from the program's option, offline; the control line's request is answered by name.
TEST_F(CommunityServer, FriendsFromTheStartAndRequestsByControlLine) {
    testserver::Options options;
    options.port = 0;
    options.language = 1;
    options.accounts = {{u"ann", u"secret1"}};
    options.friends = {{u"ann", u"Cora"}};
    server = std::make_unique<testserver::TestServer>(options);
    ASSERT_TRUE(server->Start());
    ASSERT_TRUE(server->Control("pause"));
    RawPlayer ann;
    ASSERT_TRUE(Enter(ann, u"ann", u"secret1"));
    ASSERT_TRUE(server->Control("friendrequest Dan"));
    std::unique_ptr<SMemberListPacket> m = Next(ann);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->operation, 1);
    EXPECT_EQ(m->name, u"Dan");
    Ask(ann, 1, 2, u"ann", u"Dan");
    m = Next(ann);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Names(*m), (std::vector<std::string>{"Cora:0", "Dan:0"}));
}

}  // namespace
}  // namespace communityserver
