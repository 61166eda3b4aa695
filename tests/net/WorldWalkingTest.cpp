// The test server's side of a player's walk, over real connections read with the client's message
// classes: the announced path checked, each step answered with the tile the character stands on,
// the refused steps, a gate onto the next map (with its video), and a second player on the map
// who sees the walker arrive, walk, turn and leave.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/packets/AllPackets.h"
#include "platform/UniAPI.h"
#include "tests/support/RawPlayer.h"
#include "tests/net/WorldServerTest.h"
#include "tools/testserver/lib/TestServer.h"
#include "tools/testserver/lib/WorldMaps.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace {

using testsupport::RawPlayer;

// 0 N, 1 E, 2 S, 3 W, 4 NE, 5 SE, 6 SW, 7 NW.
constexpr uint8_t kNorth = 0, kEast = 1, kSouth = 2, kWest = 3, kNorthEast = 4;

class Walking : public nettest::WorldServerTest {
protected:
    Walking() : WorldServerTest({{u"walker", u"hunter2"}, {u"watcher", u"secret1"}, {u"passer", u"secret2"}}) {}

    void Step(RawPlayer& player, uint8_t direction, uint8_t sequence) {
        CMovePacket step;
        step.SetAutoDelete(false);
        step.direction = direction;
        step.step = sequence;
        step.kind = 1;
        player.Send(step);
    }

    // The answer to a step: the tile and the verdict byte.
    struct Answer {
        int x, y, result;
        bool operator==(const Answer&) const = default;
    };
    Answer StepAnswer(RawPlayer& player, uint8_t direction, uint8_t sequence) {
        Step(player, direction, sequence);
        auto answer = player.Wait(SMovePacket::kType);
        if (!answer) return {-1, -1, -1};
        const auto& move = static_cast<SMovePacket&>(*answer);
        return {move.x, move.y, move.result};
    }

    void Announce(RawPlayer& player, int x, int y, uint8_t first, const std::vector<uint8_t>& runs, int endX, int endY,
                  uint8_t last) {
        CMovePathPacket path;
        path.SetAutoDelete(false);
        path.path.startX = static_cast<uint16_t>(x);
        path.path.startY = static_cast<uint16_t>(y);
        path.path.startValue = first;
        path.path.directions = runs;
        path.path.endX = static_cast<uint16_t>(endX);
        path.path.endY = static_cast<uint16_t>(endY);
        path.path.endValue = last;
        player.Send(path);
    }

    // The id of the character of that name among the records the player was sent.
    static uint32_t PutOf(RawPlayer& player, const std::u16string& name) {
        for (auto put = player.Wait(SPutHumanObjectPacket::kType); put; put = player.Wait(SPutHumanObjectPacket::kType))
            if (static_cast<SPutHumanObjectPacket&>(*put).name == name)
                return static_cast<SPutHumanObjectPacket&>(*put).objectId;
        return 0;
    }

};

// The spawn of map 1 is (20, 16) with open ground around it.
TEST_F(Walking, PathsAreCheckedAgainstWhereTheCharacterStands) {
    RawPlayer walker;
    ASSERT_TRUE(Enter(walker, u"walker", u"hunter2"));
    struct Case {
        int x, y;
        uint8_t first;
        std::vector<uint8_t> runs;
        int endX, endY;
        uint8_t last;
        const char* logged;
    };
    const Case cases[] = {
        {20, 16, kEast, {0x13}, 23, 16, kEast, "path of 1 runs from 20 16 to 23 16"},
        // A turning walk: 7 east, then 2 south-east.
        {20, 16, kEast, {0x17, 0x52}, 29, 18, 5, "path of 2 runs from 20 16 to 29 18"},
        // Standing still, facing north.
        {20, 16, kNorth, {}, 20, 16, kNorth, "path of 0 runs from 20 16 to 20 16"},
        // From the tile being stepped into.
        {21, 15, kEast, {0x12}, 23, 15, kEast, "path of 1 runs from 21 15 to 23 15"},
        {22, 16, kEast, {0x11}, 23, 16, kEast, "refused: a path starting at 22 16 while the character stands at 20 16"},
        {20, 16, kEast, {0x10}, 20, 16, kEast, "refused: a path with run 0 of direction 1 and 0 steps"},
        {20, 16, kEast, {0x18}, 28, 16, kEast, "refused: a path with run 0 of direction 1 and 8 steps"},
        {20, 16, kEast, {0x13, 0x91}, 23, 16, kEast, "refused: a path with run 1 of direction 9 and 1 steps"},
        {20, 16, kSouth, {0x13}, 23, 16, kEast, "refused: a path whose first direction is not its first run's"},
        {20, 16, kEast, {0x13}, 24, 16, kEast, "refused: a path whose runs end at 23 16, not at 24 16"},
        {20, 16, kEast, {0x13, 0x21}, 23, 17, kEast, "refused: a path whose end direction is not its last run's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        const size_t mark = server->Log().size();
        Announce(walker, c.x, c.y, c.first, c.runs, c.endX, c.endY, c.last);
        EXPECT_TRUE(server->WaitForLog(c.logged, 5000, mark));
    }
}

// Steps are taken where the tile is free, answered with the tile and the step's number (bit 7:
// taken); an accepted step onto a gate sends the exit, and the answer moves the player onto the
// next map. Map 2 leads to the isle through a video.
TEST_F(Walking, StepsAreAnsweredWithTheTileAndGatesLeadOn) {
    RawPlayer walker;
    ASSERT_TRUE(Enter(walker, u"walker", u"hunter2"));
    EXPECT_EQ(StepAnswer(walker, kEast, 0), (Answer{21, 16, 0x80 | 0}));
    ASSERT_TRUE(server->Control("refuse-next"));
    EXPECT_TRUE(server->WaitForLog("control: the next step is refused", 5000));
    EXPECT_EQ(StepAnswer(walker, kEast, 1), (Answer{21, 16, 1}));
    // The merchant of the market stands on (22, 13): placed beside the character, it bars the way.
    ASSERT_TRUE(server->Control("place 1001 22 16"));
    EXPECT_EQ(StepAnswer(walker, kEast, 2), (Answer{21, 16, 2}));
    EXPECT_TRUE(server->WaitForLog("step 2 not taken: someone stands on 22 16", 5000));
    EXPECT_EQ(StepAnswer(walker, kNorth, 127), (Answer{21, 15, 0x80 | 127}));

    // Into the cave, beside its east passage; a wall, then the gate to the isle.
    ASSERT_TRUE(server->Control("fieldmap 2 30 15"));
    auto exit = walker.Wait(SFieldMapPacket::kType);
    ASSERT_NE(exit, nullptr);
    CFieldMapPacket ready;
    ready.SetAutoDelete(false);
    ready.values[0] = 2;
    ready.values[1] = 30;
    ready.values[2] = 15;
    walker.Send(ready);
    ASSERT_NE(walker.Wait(SMapCRCPacket::kType), nullptr);
    CMapCRCPacket check;
    check.SetAutoDelete(false);
    check.mapNumber = 2;
    check.checksum = maps.Find(2)->checksum;
    walker.Send(check);
    ASSERT_NE(walker.Wait(SUserPositionPacket::kType), nullptr);
    EXPECT_EQ(StepAnswer(walker, kNorthEast, 0), (Answer{30, 15, 0}));
    EXPECT_TRUE(server->WaitForLog("step 0 not taken: the tile 31 14 is outside the map or cannot be entered", 5000));
    EXPECT_EQ(StepAnswer(walker, kSouth, 1), (Answer{30, 16, 0x80 | 1}));
    EXPECT_EQ(StepAnswer(walker, kEast, 2), (Answer{31, 16, 0x80 | 2}));
    exit = walker.Wait(SFieldMapPacket::kType);
    ASSERT_NE(exit, nullptr);
    const auto& gate = static_cast<SFieldMapPacket&>(*exit);
    EXPECT_EQ(gate.mapName, u"Video007");
    ASSERT_EQ(gate.exits.size(), 1u);
    EXPECT_EQ(gate.exits[0].name, u"Far Isle");
    EXPECT_EQ((std::vector<int>{gate.exits[0].targetX, gate.exits[0].targetY, gate.exits[0].value}),
              (std::vector<int>{10001, 12, 12}));
    // Nothing walks on while the exit is under way.
    EXPECT_EQ(StepAnswer(walker, kEast, 3), (Answer{31, 16, 3}));
    walker.TakeAll();
    ready.values[0] = 10001;
    ready.values[1] = 12;
    ready.values[2] = 12;
    walker.Send(ready);
    auto size = walker.Wait(SMapSizePacket::kType);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(static_cast<SMapSizePacket&>(*size).mapNumber, 10001);

    // Every gate of the world leads onto a tile that can be entered, and map 2 reaches the isle.
    bool caveToIsle = false;
    for (const worldgen::WorldMap& map : worldgen::TestWorldMaps())
        for (const worldgen::WorldGate& g : map.gates) {
            EXPECT_FALSE(maps.Find(map.number)->Blocked(g.tile.x, g.tile.y)) << map.number;
            caveToIsle = caveToIsle || (map.number == 2 && g.toMap == 10001 && g.video == 7);
        }
    EXPECT_TRUE(caveToIsle);
}

// A second player on the map sees the walker arrive, its path, each step it takes, its turns,
// and its leaving; the walker sees the second player and cannot step onto its tile.
TEST_F(Walking, AnotherPlayerOnTheMapSeesTheWalker) {
    RawPlayer watcher, walker;
    ASSERT_TRUE(Enter(watcher, u"watcher", u"secret1"));
    ASSERT_TRUE(Enter(walker, u"walker", u"hunter2"));
    // Each meets the other on arrival, among the market's own characters.
    const uint32_t walkerId = PutOf(watcher, u"walker");
    const uint32_t watcherId = PutOf(walker, u"watcher");
    ASSERT_NE(walkerId, 0u);
    ASSERT_NE(watcherId, 0u);
    EXPECT_NE(watcherId, walkerId);

    Announce(walker, 20, 16, kEast, {0x12, 0x21}, 22, 17, kSouth);
    auto path = watcher.Wait(SMovePathPacket::kType);
    ASSERT_NE(path, nullptr);
    const auto& seen = static_cast<SMovePathPacket&>(*path);
    EXPECT_EQ(seen.objectId, walkerId);
    EXPECT_EQ(seen.path.directions, (std::vector<uint8_t>{0x12, 0x21}));
    EXPECT_EQ(std::make_pair(seen.path.endX, seen.path.endY), std::make_pair(uint16_t{22}, uint16_t{17}));
    EXPECT_EQ(seen.path.endValue, kSouth);
    for (uint8_t i = 0; i < 3; ++i) ASSERT_EQ(StepAnswer(walker, i < 2 ? kEast : kSouth, i).result, 0x80 | i);
    for (const auto& [x, y] : {std::pair{21, 16}, std::pair{22, 16}, std::pair{22, 17}}) {
        auto ack = watcher.Wait(SMoveHumanAckPacket::kType);
        ASSERT_NE(ack, nullptr);
        const auto& step = static_cast<SMoveHumanAckPacket&>(*ack);
        EXPECT_EQ(step.objectId, walkerId);
        EXPECT_EQ(std::make_pair(int{step.value1}, int{step.value2}), std::make_pair(x, y));
    }
    CChangeDirPacket turn;
    turn.SetAutoDelete(false);
    turn.direction = kWest;
    walker.Send(turn);
    auto turned = watcher.Wait(SChangeDirectionPacket::kType);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(static_cast<SChangeDirectionPacket&>(*turned).objectId, walkerId);
    EXPECT_EQ(static_cast<SChangeDirectionPacket&>(*turned).direction, kWest);
    // The watcher stands on the spawn: the walker cannot step there; asked for, its record comes.
    EXPECT_EQ(StepAnswer(walker, kNorth, 3), (Answer{22, 16, 0x80 | 3}));
    EXPECT_EQ(StepAnswer(walker, kWest, 4), (Answer{21, 16, 0x80 | 4}));
    EXPECT_EQ(StepAnswer(walker, kWest, 5), (Answer{21, 16, 5}));
    CPutRequestPacket request;
    request.SetAutoDelete(false);
    request.objectId = watcherId;
    walker.TakeAll();
    walker.Send(request);
    auto record = walker.Wait(SPutHumanObjectPacket::kType);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(static_cast<SPutHumanObjectPacket&>(*record).objectId, watcherId);

    // Leaving the map through an exit, and the connection's end, remove the character.
    ASSERT_TRUE(server->Control("fieldmap 2 16 16"));
    ASSERT_NE(walker.Wait(SFieldMapPacket::kType), nullptr);
    CFieldMapPacket ready;
    ready.SetAutoDelete(false);
    ready.values[0] = 2;
    ready.values[1] = 16;
    ready.values[2] = 16;
    walker.Send(ready);
    auto removed = watcher.Wait(SRemoveObjectsPacket::kType);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(static_cast<SRemoveObjectsPacket&>(*removed).objectId, walkerId);
    RawPlayer passer;
    ASSERT_TRUE(Enter(passer, u"passer", u"secret2"));
    const uint32_t passerId = PutOf(watcher, u"passer");
    ASSERT_NE(passerId, 0u);
    passer.Close();
    removed = watcher.Wait(SRemoveObjectsPacket::kType);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(static_cast<SRemoveObjectsPacket&>(*removed).objectId, passerId);
}

}  // namespace
