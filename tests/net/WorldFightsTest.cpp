// The test server's fight lines, read back with the client's message classes: strikes with and
// without the hit block (a killing blow's death a second later on the server's clock), effects
// between ids and tiles, motions, cancelled casts, the refused lines and the combat samples.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/PacketFactory.h"
#include "net/packets/AllPackets.h"
#include "tools/testserver/lib/WorldFights.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace {

using testserver::ServerMessage;
using testserver::WorldFights;

// Run feeds one line to the fights and collects what they would send, and As turns such a message
// back into a client packet. Each test gets its own fixture object, so no pending death or clock
// time carries over from another test.
class ServerFights : public ::testing::Test {
protected:
    ServerFights() { factory.RegisterAll(); }

    // The first payload byte picks the class. Null comes back when the factory knows no such
    // class, when decoding fails or when the type is not T; the type check has to precede the
    // cast, which checks nothing itself. On success the ownership moves from the base pointer to
    // the typed one.
    template <typename T>
    std::unique_ptr<T> As(const ServerMessage& m) {
        std::unique_ptr<SPacket> packet(factory.Create(m.payload.at(0)));
        EXPECT_NE(packet, nullptr) << m.name;
        if (!packet || !packet->Decode(m.payload.data(), static_cast<uint32_t>(m.payload.size())) ||
            packet->GetType() != T::kType)
            return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(packet.release()));
    }
    // Control returning true means only that the line was taken as a fight line: a refused one
    // also returns true, with no message and one log line. The caller's log is replaced, not
    // appended to.
    std::vector<ServerMessage> Run(const std::string& line, std::vector<std::string>* log = nullptr) {
        std::vector<ServerMessage> out;
        std::vector<std::string> lines;
        EXPECT_TRUE(fights.Control(line, 1, &out, &lines)) << line;
        if (log) *log = lines;
        return out;
    }

    PacketFactory factory;
    WorldFights fights;
};

TEST_F(ServerFights, StrikesCarryTheirBlockAndAKillingBlowItsDeathASecondLater) {
    // A tile end carries no id, so "4,5" expects source 0 with sourceTile set. The expected life
    // is 50 after a plain hit and 0 for a miss or a kill; hit tells those two apart.
    struct Case {
        const char* line;
        uint32_t source, target;
        bool sourceTile, targetTile, hit;
        uint8_t life, motion;
        uint16_t effect, hitEffect;
        uint32_t amount;
    } cases[] = {
        {"strike 1001 2001 12", 1001, 2001, false, false, true, 50, 0, 0, 0, 12},
        {"strike 1001 2001 miss motion 1 effect 3", 1001, 2001, false, false, false, 0, 1, 3, 0, 0},
        {"strike 4,5 2001 30 kill hiteffect 6", 0, 2001, true, false, true, 0, 0, 0, 6, 30},
        {"strike 1001 7,8 5 effect 3", 1001, 0, false, true, true, 50, 0, 3, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<ServerMessage> out = Run(c.line);
        ASSERT_EQ(out.size(), 1u);
        auto p = As<SDamageEffectPacket>(out[0]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->first.id, c.source);
        EXPECT_EQ(p->second.id, c.target);
        EXPECT_EQ(p->first.isPlace, c.sourceTile);
        EXPECT_EQ(p->second.isPlace, c.targetTile);
        EXPECT_EQ((p->flags & SDamageEffectPacket::kDetail) != 0, c.hit);
        EXPECT_EQ(p->life, c.life);
        EXPECT_EQ(p->motion, c.motion);
        EXPECT_EQ(p->effect, c.effect);
        EXPECT_EQ(p->detail2, c.hitEffect);
        EXPECT_EQ(p->detail6, c.amount);
    }
    // Both ends are tiles here, so the kill has no id to remove and queues no death. The one left
    // pending comes from the table's row that kills 2001.
    EXPECT_EQ(Run("strike 4,5 7,8 1 kill").size(), 1u);
    // Only the kill of an id dies, on the server's clock.
    EXPECT_EQ(fights.UntilNext(), static_cast<int64_t>(WorldFights::kDeathAfterMs));
    // The delay is tested at its edge: one millisecond short gives nothing, and the next one,
    // which completes kDeathAfterMs, gives the death.
    EXPECT_TRUE(fights.Advance(WorldFights::kDeathAfterMs - 1).empty());
    const std::vector<WorldFights::Sent> due = fights.Advance(1);
    ASSERT_EQ(due.size(), 1u);
    auto die = As<SDieObjectsPacket>(due[0].message);
    ASSERT_NE(die, nullptr);
    EXPECT_EQ(die->objectId, 2001u);
    // -1 stands for an empty queue.
    EXPECT_EQ(fights.UntilNext(), -1);
}

TEST_F(ServerFights, EffectsMotionsCancelsAndRefusedLines) {
    // The vector that Run returns lives until the end of the full expression, so the message As
    // refers to is still there while it is decoded. at(0) throws if the line gave no message.
    auto effect = As<SEffectPacket>(Run("effect 3,4 2001 3").at(0));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->first.isPlace);
    EXPECT_EQ(effect->first.x, 3);
    EXPECT_EQ(effect->first.y, 4);
    EXPECT_EQ(effect->second.id, 2001u);
    EXPECT_EQ(effect->effect, 3);
    auto motion = As<SMotionPacket>(Run("motion 1001 2 150 4").at(0));
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->objectId, 1001u);
    EXPECT_EQ(motion->motion, 2);
    EXPECT_EQ(motion->speed, 150);
    EXPECT_EQ(motion->value, 4);
    auto cancel = As<SCancelCastSpellPacket>(Run("cancel 1001").at(0));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->value, 1001u);

    // Besides absent or unknown words, the list has a miss combined with a kill and numbers out of
    // range: 70000 does not fit 16 bits, 300 does not fit 8.
    for (const char* refused : {"strike 1001", "strike 1001 2001", "strike 1001 2001 miss kill", "strike 1001 2001 5 fly",
                                "strike 1001 2001 x", "effect 1001 2001", "effect 1001 2001 70000", "motion 1001",
                                "motion 1001 300", "cancel", "strike 1,99999 2001 5"}) {
        std::vector<std::string> log;
        EXPECT_TRUE(Run(refused, &log).empty()) << refused;
        ASSERT_EQ(log.size(), 1u) << refused;
        // rfind with position 0 tests for a prefix, so a reason may follow the echoed line.
        EXPECT_EQ(log[0].rfind("control: refused " + std::string(refused), 0), 0u) << log[0];
    }
    std::vector<ServerMessage> out;
    std::vector<std::string> log;
    // With 0 in place of 1 the line is still taken but sends nothing. "place" returns false
    // instead, which marks it as no line of this class.
    EXPECT_TRUE(fights.Control("cancel 1001", 0, &out, &log));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(fights.Control("place 1001 1 1", 1, &out, &log));
}

TEST_F(ServerFights, EachCombatSampleDecodesAndEndsWithTheGoodMessage) {
    // The odd id makes this message easy to recognise as the last of each sample.
    ServerMessage good = testserver::CancelCast(4242);
    for (const std::string& name : WorldFights::HostileSamples()) {
        SCOPED_TRACE(name);
        std::vector<ServerMessage> out;
        ASSERT_TRUE(fights.Hostile(name, 1, good, &out));
        // At least two messages means that something of the sample's own precedes the good one.
        ASSERT_GE(out.size(), 2u);
        for (const ServerMessage& m : out) {
            std::unique_ptr<SPacket> packet(factory.Create(m.payload.at(0)));
            ASSERT_NE(packet, nullptr);
            EXPECT_TRUE(packet->Decode(m.payload.data(), static_cast<uint32_t>(m.payload.size()))) << m.line;
        }
        EXPECT_EQ(out.back().payload, good.payload);
    }
    std::vector<ServerMessage> out;
    EXPECT_FALSE(fights.Hostile("nothing", 1, good, &out));
    EXPECT_FALSE(fights.Hostile("fight-item", 4040, good, &out));
}

}  // namespace
