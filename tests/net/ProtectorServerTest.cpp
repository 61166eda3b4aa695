// The test server's protector over a real connection, read with the client's message classes:
// the control line places the companion and fills and shows the panel, its variants change the
// life and the options or hide the panel, and the panel's orders are checked: the good ones are
// logged (the request answered), the others refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/packets/CProtectorPacket.h"
#include "net/packets/SPutHumanObjectPacket.h"
#include "net/packets/SProtectorPacket.h"
#include "tests/net/WorldServerTest.h"
#include "tests/support/RawPlayer.h"

namespace protectorserver {
namespace {

using testsupport::RawPlayer;

constexpr uint32_t kCompanion = 8501;
// A monster of the town (the field beetle) and an id nobody has.
constexpr uint32_t kBeetle = 2002, kNobody = 9999;

class ProtectorServer : public nettest::WorldServerTest {
protected:
    ProtectorServer() : WorldServerTest({{u"ann", u"secret1"}}) {}

    static std::unique_ptr<SProtectorPacket> Next(RawPlayer& player) {
        std::unique_ptr<SPacket> packet = player.Wait(SProtectorPacket::kType, 5000);
        return std::unique_ptr<SProtectorPacket>(static_cast<SProtectorPacket*>(packet.release()));
    }
    static void Order(RawPlayer& player, uint8_t subType, uint32_t id, uint32_t value = 0) {
        CProtectorPacket m;
        m.SetAutoDelete(false);
        m.subType = subType;
        m.protectorId = id;
        m.behaviour = static_cast<uint8_t>(value);
        m.command = static_cast<uint8_t>(value);
        m.targetId = value;
        player.Send(m);
    }
};

TEST_F(ProtectorServer, ThePanelAndItsOrders) {
    RawPlayer ann;
    ASSERT_TRUE(Enter(ann, u"ann", u"secret1"));
    ASSERT_TRUE(server->Control("protector"));
    // Past the players' own records, the companion's.
    std::unique_ptr<SPacket> put;
    do put = ann.Wait(SPutHumanObjectPacket::kType, 5000);
    while (put && static_cast<SPutHumanObjectPacket*>(put.get())->objectId != kCompanion);
    ASSERT_NE(put, nullptr);
    std::unique_ptr<SProtectorPacket> info = Next(ann);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->subType, 1);
    EXPECT_EQ(info->protectorId, kCompanion);
    EXPECT_EQ(info->life, 80u);
    std::unique_ptr<SProtectorPacket> options = Next(ann);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->subType, 0);
    EXPECT_EQ(options->options, 0x7F);

    struct Line {
        const char* line;
        uint8_t subType;
        uint32_t value;
    } lines[] = {{"protector life 7 0", 1, 7}, {"protector options 2 96", 0, 96}, {"protector hide", 2, 0}};
    for (const Line& l : lines) {
        SCOPED_TRACE(l.line);
        ASSERT_TRUE(server->Control(l.line));
        std::unique_ptr<SProtectorPacket> m = Next(ann);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->subType, l.subType);
        EXPECT_EQ(l.subType == 1 ? m->life : l.subType == 0 ? m->options : 0u, l.value);
    }
    ASSERT_TRUE(server->Control("protector life 7"));
    EXPECT_TRUE(server->WaitForLog("control: refused protector life 7", 5000));

    struct Case {
        uint8_t subType;
        uint32_t id, value;
        const char* logged;
    } cases[] = {
        {0, kCompanion, 1, "protector 8501 behaviour 1"},
        {0, kCompanion, 3, "refused: protector order 0 8501 3: behaviour 3"},
        {4, kCompanion, 4, "protector 8501 command 4"},
        {4, kCompanion, 0, "refused: protector order 4 8501 0: command 0"},
        {4, kCompanion, 5, "refused: protector order 4 8501 5: command 5"},
        {2, kCompanion + 1, 0, "refused: protector order 2 8502: protector 8502 is not 8501"},
        {5, kCompanion, 0, "refused: protector order 5 8501: sub-type 5"},
        {3, kCompanion, kBeetle, "protector 8501 target 2002"},
        {3, kCompanion, kNobody, "refused: protector order 3 8501 9999: target 9999 is not on the map"},
        {3, kCompanion, kCompanion, "refused: protector order 3 8501 8501: target 8501 is not on the map"},
        {2, kCompanion, 0, "protector 8501 close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        Order(ann, c.subType, c.id, c.value);
        EXPECT_TRUE(server->WaitForLog(c.logged, 5000));
    }
    // The request is answered with the panel's information and options.
    Order(ann, 1, kCompanion);
    std::unique_ptr<SProtectorPacket> answer = Next(ann);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->subType, 1);
    EXPECT_EQ(answer->life, 7u);
    answer = Next(ann);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->subType, 0);
    EXPECT_EQ(answer->behaviour, 1);
}

}  // namespace
}  // namespace protectorserver
