// The test server's others, read back with the client's message classes: what a player arriving
// on each map is sent, the movers (guard patrol with its acknowledgements, wandering monsters,
// the crier) on the world's own clock, the control lines, the hostile samples, and the whole over
// a real connection: the others after the player's place and the answers to requests for objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/GreetingScanner.h"
#include "net/PacketFactory.h"
#include "net/packets/AllPackets.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"
#include "tests/net/NetRig.h"
#include "tools/testserver/lib/TestServer.h"
#include "tools/testserver/lib/WorldMaps.h"
#include "tools/testserver/lib/WorldOthers.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace {

using testserver::ServerMessage;
using testserver::WorldOthers;

std::pair<int, int> Tile(int x, int y) { return {x, y}; }

constexpr int kStepX[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int kStepY[8] = {-1, 0, 1, 0, -1, 1, 1, -1};

class Others : public ::testing::Test {
protected:
    Others() {
        UniAPI::SetCurrentCodePage(437);
        factory.RegisterAll();
        maps.LoadDescribed();
        others = std::make_unique<WorldOthers>(maps);
    }

    std::unique_ptr<SPacket> Decoded(const ServerMessage& m) {
        if (m.payload.empty()) return nullptr;
        std::unique_ptr<SPacket> packet(factory.Create(m.payload[0]));
        if (!packet || !packet->Decode(m.payload.data(), static_cast<uint32_t>(m.payload.size()))) return nullptr;
        return packet;
    }
    template <typename T>
    std::unique_ptr<T> As(const ServerMessage& m) {
        auto packet = Decoded(m);
        EXPECT_NE(packet, nullptr) << m.name << " " << m.line;
        if (!packet || packet->GetType() != T::kType) return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(packet.release()));
    }

    // Control lines on map 1; the messages they give.
    std::vector<ServerMessage> Run(const std::string& line, std::vector<std::string>* log = nullptr) {
        std::vector<ServerMessage> out;
        std::vector<std::string> lines;
        EXPECT_TRUE(others->Control(line, 1, &out, &lines)) << line;
        if (log) *log = lines;
        return out;
    }

    struct Timed {
        uint64_t at;
        uint16_t map;
        ServerMessage message;
    };
    // The movers' messages over `ms`, the clock moved on in steps of `step`.
    std::vector<Timed> Watch(WorldOthers& world, uint64_t ms, uint32_t step, uint64_t from = 0) {
        std::vector<Timed> seen;
        for (uint64_t t = from; t < from + ms; t += step)
            for (auto& sent : world.Advance(step)) seen.push_back({t + step, sent.map, sent.message});
        return seen;
    }

    PacketFactory factory;
    testserver::WorldMaps maps;
    std::unique_ptr<WorldOthers> others;
};

TEST_F(Others, EachMapsOthersArriveAsTheClientReadsThem) {
    for (const worldgen::WorldMap& map : worldgen::TestWorldMaps()) {
        SCOPED_TRACE(map.number);
        const std::vector<ServerMessage> arrival = others->Arrival(map.number);
        ASSERT_EQ(arrival.size(), map.characters.size() + 1);
        std::map<uint32_t, std::pair<int, int>> tiles;
        for (size_t i = 0; i < map.characters.size(); ++i) {
            const worldgen::WorldCharacter& described = map.characters[i];
            auto put = As<SPutHumanObjectPacket>(arrival[i]);
            ASSERT_NE(put, nullptr);
            EXPECT_EQ(put->objectId, described.id);
            EXPECT_EQ(put->name, described.name);
            EXPECT_EQ(put->value, described.direction);
            EXPECT_EQ(put->tail3, 100) << "speed in percent";
            EXPECT_EQ(put->look.first, described.looks.body);
            EXPECT_EQ(put->look.values[0], described.looks.hair);
            EXPECT_EQ(put->look.values[4], described.looks.weapon);
            const bool shop = described.role == worldgen::WorldRole::kShopkeeper;
            EXPECT_EQ((put->look.flags & packetparts::Appearance::kShop) != 0, shop);
            EXPECT_EQ(put->shopName, shop ? described.shopTitle : u"");
            tiles[put->objectId] = {put->x, put->y};
        }
        auto list = As<SDrawObjectsPacket>(arrival.back());
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->objects.size(), map.monsters.size() + map.items.size());
        for (size_t i = 0; i < map.monsters.size(); ++i) {
            const worldgen::WorldMonster& described = map.monsters[i];
            const SDrawObjectsPacket::Object& o = list->objects[i];
            EXPECT_EQ(o.id, described.id);
            EXPECT_EQ(o.kind, described.kind);
            EXPECT_TRUE(o.kind == 1 || o.kind == 2 || o.kind == 4);
            EXPECT_EQ(o.number, described.code);
            EXPECT_GE(o.number, 16384);
            EXPECT_LE(o.number, 16643);
            EXPECT_EQ(o.values[0], described.direction);
            EXPECT_EQ(o.monsterValue, 100);
            // The hidden one pulses: hidden flag with its visibility byte, neither transparent
            // nor revealed.
            EXPECT_EQ(o.flags, described.hiddenPulsing ? 2u : 0u);
            EXPECT_EQ(o.flagByte, described.hiddenPulsing ? 4 : 0);
            EXPECT_EQ(o.name, described.name);
            tiles[o.id] = {o.x, o.y};
        }
        for (size_t i = 0; i < map.items.size(); ++i) {
            const worldgen::WorldItem& described = map.items[i];
            const SDrawObjectsPacket::Object& o = list->objects[map.monsters.size() + i];
            EXPECT_EQ(o.kind, 3);
            EXPECT_EQ(o.id, described.id);
            EXPECT_EQ(o.number, 32768 + described.picture);
            EXPECT_EQ(o.colour[0], described.colourIndex);
            EXPECT_EQ(o.colour[1], described.coloured ? 1 : 0);
            tiles[o.id] = {o.x, o.y};
        }
        // Everyone stands on open ground on the first screen around the spawn (8 columns left
        // and 7 right of it, 7 rows above and 8 below), off the player's tile; so do the
        // monsters' areas.
        const testserver::ServerMap* served = maps.Find(map.number);
        const auto onScreen = [&](int x, int y) {
            return x >= map.spawn.x - 8 && x <= map.spawn.x + 7 && y >= map.spawn.y - 7 && y <= map.spawn.y + 8;
        };
        for (const auto& [id, tile] : tiles) {
            EXPECT_FALSE(served->Blocked(tile.first, tile.second)) << id;
            EXPECT_NE(tile, std::make_pair(map.spawn.x, map.spawn.y)) << id;
            EXPECT_TRUE(onScreen(tile.first, tile.second)) << id;
        }
        for (const worldgen::WorldMonster& m : map.monsters) {
            EXPECT_TRUE(onScreen(m.areaFrom.x, m.areaFrom.y) && onScreen(m.areaTo.x, m.areaTo.y)) << m.id;
            EXPECT_TRUE(m.tile.x >= m.areaFrom.x && m.tile.x <= m.areaTo.x && m.tile.y >= m.areaFrom.y &&
                        m.tile.y <= m.areaTo.y)
                << m.id;
        }
    }
    // The market town has a guard, a shopkeeper and a crier, a monster of each record kind and a
    // hidden one, and three items on one tile, one of them uncoloured.
    const worldgen::WorldMap* town = worldgen::FindTestWorldMap(1);
    std::set<worldgen::WorldRole> roles;
    for (const auto& c : town->characters) roles.insert(c.role);
    EXPECT_EQ(roles.size(), 3u);
    std::set<uint8_t> kinds;
    for (const auto& m : town->monsters) kinds.insert(m.kind);
    EXPECT_EQ(kinds, (std::set<uint8_t>{1, 2, 4}));
    ASSERT_EQ(town->items.size(), 3u);
    EXPECT_TRUE(std::all_of(town->items.begin(), town->items.end(), [&](const auto& i) {
        return i.tile.x == town->items[0].tile.x && i.tile.y == town->items[0].tile.y;
    }));
}

TEST_F(Others, TheMoversRepeatThemselvesHoweverTheClockIsCutAndStandStillWhilePaused) {
    WorldOthers fine(maps), coarse(maps), paused(maps);
    const auto sequence = [](const std::vector<Timed>& seen) {
        std::vector<std::vector<uint8_t>> out;
        for (const Timed& t : seen) out.push_back(t.message.payload);
        return out;
    };
    const std::vector<Timed> a = Watch(fine, 40000, 16);
    const std::vector<Timed> b = Watch(coarse, 40000, 1000);
    ASSERT_GT(a.size(), 40u);
    EXPECT_EQ(sequence(a), sequence(b));

    std::vector<Timed> c = Watch(paused, 15000, 50);
    std::vector<ServerMessage> out;
    std::vector<std::string> log;
    ASSERT_TRUE(paused.Control("pause", 0, &out, &log));
    EXPECT_TRUE(paused.Paused());
    EXPECT_EQ(paused.UntilNext(), -1);
    EXPECT_TRUE(Watch(paused, 60000, 500).empty());
    ASSERT_TRUE(paused.Control("resume", 0, &out, &log));
    EXPECT_TRUE(out.empty());
    EXPECT_GE(paused.UntilNext(), 0);
    for (Timed& t : Watch(paused, 25000, 50)) c.push_back(std::move(t));
    EXPECT_EQ(sequence(a), sequence(c));
}

// The guard's loop: each leg one path of two runs from where the last ended; the turns are
// acknowledged in order, each either before the guard gets there or well after it should have
// arrived; the loop closes on the guard's first tile.
TEST_F(Others, TheGuardWalksItsLoopAcknowledgedBeforeAndAfterItsTurns) {
    const worldgen::WorldCharacter& guard = worldgen::FindTestWorldMap(1)->characters[1];
    ASSERT_EQ(guard.role, worldgen::WorldRole::kGuard);
    std::vector<Timed> seen = Watch(*others, 60000, 10);
    int x = guard.tile.x, y = guard.tile.y;
    // Each turn of the path in progress: the steps up to it, its tile.
    std::vector<std::pair<uint64_t, std::pair<int, int>>> turns;
    uint64_t pathAt = 0, lastAt = 0;
    int legs = 0, early = 0, late = 0, acks = 0;
    for (const Timed& t : seen) {
        if (t.message.type == SMovePathPacket::kType) {
            auto path = As<SMovePathPacket>(t.message);
            ASSERT_NE(path, nullptr);
            ASSERT_EQ(path->objectId, guard.id);
            EXPECT_EQ(Tile(path->path.startX, path->path.startY), std::make_pair(x, y));
            EXPECT_GE(path->path.directions.size(), 2u);
            EXPECT_TRUE(turns.empty()) << "every turn was acknowledged before the next leg";
            pathAt = lastAt = t.at;
            uint64_t steps = 0;
            for (uint8_t run : path->path.directions) {
                x += kStepX[run >> 4] * (run & 15);
                y += kStepY[run >> 4] * (run & 15);
                steps += run & 15;
                turns.push_back({steps, {x, y}});
            }
            EXPECT_EQ(Tile(path->path.endX, path->path.endY), std::make_pair(x, y));
            EXPECT_EQ(path->path.startValue, path->path.directions.front() >> 4);
            EXPECT_EQ(path->path.endValue, path->path.directions.back() >> 4);
            ++legs;
        } else if (t.message.type == SMoveHumanAckPacket::kType) {
            auto ack = As<SMoveHumanAckPacket>(t.message);
            ASSERT_NE(ack, nullptr);
            ASSERT_FALSE(turns.empty());
            // Acknowledgements come in path order.
            EXPECT_EQ(Tile(ack->value1, ack->value2), turns.front().second);
            // Early: with the path or the acknowledgement before it, which confirms the turns
            // before this one.
            if (t.at == lastAt) {
                ++early;
            } else {
                // Well after the guard's steps up to this turn (the client takes under 700 ms a
                // step): it has been standing there.
                ++late;
                EXPECT_GE(t.at - pathAt, turns.front().first * 700 + 1500);
            }
            turns.erase(turns.begin());
            lastAt = t.at;
            ++acks;
        }
    }
    EXPECT_GE(legs, 4);
    EXPECT_GE(early, 2);
    EXPECT_GE(late, 2);
    EXPECT_GE(acks, 2 * legs - 2);
    // Every second leg closes the loop.
    int gx = 0, gy = 0;
    uint8_t facing = 0;
    ASSERT_TRUE(others->Where(1, guard.id, &gx, &gy, &facing));
    EXPECT_EQ(std::make_pair(gx, gy), std::make_pair(x, y));
    if (legs % 2 == 0) {
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(guard.tile.x, guard.tile.y));
    }
}

TEST_F(Others, MonstersWanderInsideTheirAreasAndTheCrierCallsOut) {
    std::map<uint32_t, const worldgen::WorldMonster*> monsters;
    std::map<uint32_t, std::pair<int, int>> at;
    for (const worldgen::WorldMap& map : worldgen::TestWorldMaps())
        for (const auto& m : map.monsters) {
            monsters[m.id] = &m;
            at[m.id] = {m.tile.x, m.tile.y};
        }
    std::map<uint32_t, int> steps;
    std::set<uint8_t> stepKinds;
    std::vector<std::pair<uint64_t, uint8_t>> said;
    for (const Timed& t : Watch(*others, 60000, 100)) {
        if (t.message.type == SMoveObjectPacket::kType) {
            auto step = As<SMoveObjectPacket>(t.message);
            ASSERT_NE(step, nullptr);
            ASSERT_EQ(monsters.count(step->objectId), 1u);
            const worldgen::WorldMonster& m = *monsters[step->objectId];
            // The step starts where the last ended and goes one tile in its direction.
            ASSERT_EQ(Tile(step->x, step->y), at[m.id]);
            ASSERT_LT(step->direction, 8);
            const int x = step->x + kStepX[step->direction], y = step->y + kStepY[step->direction];
            EXPECT_TRUE(x >= m.areaFrom.x && x <= m.areaTo.x && y >= m.areaFrom.y && y <= m.areaTo.y) << m.id;
            EXPECT_FALSE(maps.Find(t.map)->Blocked(x, y));
            at[m.id] = {x, y};
            ++steps[m.id];
            stepKinds.insert(step->stepKind);
        } else if (t.message.type == SSayPacket::kType) {
            auto say = As<SSayPacket>(t.message);
            ASSERT_NE(say, nullptr);
            EXPECT_EQ(say->speakerId, 1003u);
            EXPECT_FALSE(say->text.empty());
            said.push_back({t.at, say->kind});
        }
    }
    for (const auto& [id, m] : monsters) EXPECT_GE(steps[id], 20) << id;
    EXPECT_EQ(stepKinds, (std::set<uint8_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_GE(said.size(), 10u);
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const auto& s) { return s.second == 1; }));
    EXPECT_GT(std::count_if(said.begin(), said.end(), [](const auto& s) { return s.second == 0; }), 5);
    for (size_t i = 1; i < said.size(); ++i) EXPECT_EQ(said[i].first - said[i - 1].first, 4000u);
}

TEST_F(Others, ControlLinesPlaceMoveWalkAcknowledgeTurnSayAndRemove) {
    auto one = [&](const std::string& line) {
        const std::vector<ServerMessage> out = Run(line);
        EXPECT_EQ(out.size(), 1u) << line;
        return out.empty() ? ServerMessage{} : out[0];
    };
    auto placed = As<SDrawObjectsPacket>(one("place 2001 20 10 4"));
    ASSERT_TRUE(placed && placed->objects.size() == 1);
    EXPECT_EQ(std::make_tuple(placed->objects[0].id, placed->objects[0].x, placed->objects[0].y, placed->objects[0].values[0]),
              std::make_tuple(2001u, uint16_t{20}, uint16_t{10}, uint8_t{4}));
    auto step = As<SMoveObjectPacket>(one("move 2001 1 3"));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(std::make_tuple(step->x, step->y, step->direction, step->stepKind),
              std::make_tuple(uint16_t{20}, uint16_t{10}, uint8_t{1}, uint8_t{3}));
    int x = 0, y = 0;
    uint8_t facing = 0;
    ASSERT_TRUE(others->Where(1, 2001, &x, &y, &facing));
    EXPECT_EQ(std::make_tuple(x, y, facing), std::make_tuple(21, 10, uint8_t{1}));

    ASSERT_TRUE(As<SPutHumanObjectPacket>(one("place 1002 14 20 2")));
    auto path = As<SMovePathPacket>(one("walk 1002 1:2 2:1"));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->path.directions, (std::vector<uint8_t>{0x12, 0x21}));
    EXPECT_EQ(std::make_tuple(path->path.startX, path->path.startY, path->path.endX, path->path.endY),
              std::make_tuple(uint16_t{14}, uint16_t{20}, uint16_t{16}, uint16_t{21}));
    auto still = As<SMovePathPacket>(one("walk 1002"));
    ASSERT_NE(still, nullptr);
    EXPECT_TRUE(still->path.directions.empty());
    EXPECT_EQ(std::make_pair(still->path.startX, still->path.startY), std::make_pair(still->path.endX, still->path.endY));
    auto ack = As<SMoveHumanAckPacket>(one("ack 1002 15 20"));
    ASSERT_NE(ack, nullptr);
    EXPECT_EQ(std::make_tuple(ack->objectId, ack->value1, ack->value2), std::make_tuple(1002u, uint16_t{15}, uint16_t{20}));
    auto turn = As<SChangeDirectionPacket>(one("turn 1001 3"));
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->direction, 3);
    auto say = As<SSayPacket>(one("say 1003 1 Fresh fish, cheap!"));
    ASSERT_NE(say, nullptr);
    EXPECT_EQ(std::make_tuple(say->kind, say->speakerId, say->text), std::make_tuple(uint8_t{1}, 1003u, std::u16string(u"Fresh fish, cheap!")));
    // Anyone may speak, known or not.
    EXPECT_EQ(As<SSayPacket>(one("say 4242 0 Who said that?"))->speakerId, 4242u);

    auto removed = As<SRemoveObjectsPacket>(one("remove 3002"));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->objectId, 3002u);
    EXPECT_TRUE(others->Record(1, 3002).payload.empty());
    EXPECT_EQ(As<SDrawObjectsPacket>(others->Arrival(1).back())->objects.size(), 6u);
    ASSERT_TRUE(As<SDrawObjectsPacket>(one("place 3002 24 18")));
    EXPECT_FALSE(others->Record(1, 3002).payload.empty());

    // Messages for an id nobody has: a step, a turn and an acknowledgement.
    const std::vector<ServerMessage> nobody = Run("unknown");
    ASSERT_EQ(nobody.size(), 3u);
    for (const ServerMessage& m : nobody) {
        auto packet = Decoded(m);
        ASSERT_NE(packet, nullptr);
        EXPECT_NE(packet->Describe().find("9999"), std::string::npos) << packet->Describe();
    }
    EXPECT_EQ(Run("unknown 7777").size(), 3u);

    for (const char* refused : {"unknown 1001", "move 3001 1", "turn 3001 1", "walk 2001 1:1", "turn 1001 9",
                                "walk 1002 9:1", "walk 1002 1:16", "walk 1002 1:0", "walk 1002 0:40", "place 1001 99 99",
                                "place 1001 3 3 8", "move 5555 1", "ack 1002", "say 1003", "hostile nothing", "move"}) {
        std::vector<std::string> log;
        EXPECT_TRUE(Run(refused, &log).empty()) << refused;
        ASSERT_EQ(log.size(), 1u) << refused;
        EXPECT_EQ(log[0].rfind("control: refused " + std::string(refused), 0), 0u) << log[0];
    }
    std::vector<ServerMessage> out;
    std::vector<std::string> log;
    EXPECT_TRUE(others->Control("turn 1001 2", 0, &out, &log));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(others->Control("fly 1001", 1, &out, &log));
}

// Each hostile sample is followed by a good message: the crier's line naming the sample. Every
// message decodes in the client but the path with more runs than its room, which the reader
// drops.
TEST_F(Others, HostileSamplesEachComeBeforeAGoodMessage) {
    const std::vector<ServerMessage> all = Run("hostile");
    std::vector<std::string> goods;
    size_t sinceGood = 0;
    for (const ServerMessage& m : all) {
        auto packet = Decoded(m);
        if (!packet) {
            EXPECT_EQ(m.type, SMovePathPacket::kType) << m.line;
            ++sinceGood;
            continue;
        }
        if (m.type == SSayPacket::kType) {
            auto& say = static_cast<SSayPacket&>(*packet);
            if (say.text.rfind(u"good: ", 0) == 0) {
                EXPECT_EQ(say.speakerId, 1003u);
                EXPECT_EQ(say.kind, 0);
                EXPECT_GT(sinceGood, 0u);
                goods.push_back(platform::ToUtf8(say.text.substr(6)));
                sinceGood = 0;
                continue;
            }
        }
        // Removals of what the sample made follow its good message.
        if (m.type != SRemoveObjectsPacket::kType) ++sinceGood;
    }
    EXPECT_EQ(goods, WorldOthers::HostileSamples());

    // The samples' bad values.
    const auto sample = [&](const std::string& name) {
        std::vector<std::unique_ptr<SPacket>> packets;
        for (const ServerMessage& m : Run("hostile " + name)) packets.push_back(Decoded(m));
        return packets;
    };
    auto kinds = sample("record-kinds");
    auto& records = static_cast<SDrawObjectsPacket&>(*kinds[0]).objects;
    std::set<int> seen;
    for (const auto& r : records) seen.insert(r.kind);
    EXPECT_EQ(seen.size(), 18u);
    EXPECT_EQ(seen.count(255), 1u);
    auto codes = sample("monster-codes");
    std::set<uint16_t> numbers;
    for (const auto& r : static_cast<SDrawObjectsPacket&>(*codes[0]).objects) numbers.insert(r.number);
    EXPECT_EQ(numbers, (std::set<uint16_t>{0, 16383, 16644, 65535}));
    auto says = sample("say-kinds");
    EXPECT_EQ(static_cast<SSayPacket&>(*says[0]).kind, 4);
    EXPECT_EQ(static_cast<SSayPacket&>(*says[1]).kind, 255);
    auto still = sample("path-start-end");
    const auto& path = static_cast<SMovePathPacket&>(*still[0]).path;
    EXPECT_EQ(std::make_pair(path.startX, path.startY), std::make_pair(path.endX, path.endY));
    for (const char* wrongClass : {"item-ack", "item-path", "item-turn", "item-step"}) {
        auto packets = sample(wrongClass);
        EXPECT_NE(packets[0]->Describe().find("3001"), std::string::npos) << wrongClass;
    }

    // The cave has monsters and an item but nobody to speak: the record of its first monster
    // stands for the good message, and the samples that need a character are left out.
    std::vector<ServerMessage> cave;
    std::vector<std::string> log;
    ASSERT_TRUE(others->Control("hostile", 2, &cave, &log));
    const ServerMessage beetle = others->Record(2, 2101);
    EXPECT_EQ(std::count_if(cave.begin(), cave.end(), [&](const ServerMessage& m) { return m.payload == beetle.payload; }),
              static_cast<long>(WorldOthers::HostileSamples().size() - log.size()));
    EXPECT_EQ(log.size(), 4u);
}

// Over a connection: the player's own character and the others come after the player's place; requests for objects are answered
// with their records, and one for an id nobody has is logged; the control lines reach the player.
TEST(OthersOnTheWire, ArriveAfterThePlayersPlaceAndAnswerRequests) {
    testserver::WorldMaps maps;
    maps.LoadDescribed();
    testserver::Options options;
    options.port = 0;
    options.language = 1;
    options.accounts.push_back({u"tester", u"hunter2"});
    testserver::TestServer server(options);
    ASSERT_TRUE(server.Start());
    // Still movers: the test reads exactly what it asked for.
    ASSERT_TRUE(server.Control("pause"));
    nettest::NetRig rig;
    Socket& socket = rig.GetSocket();
    socket.SetRawMode(true);
    socket.Connect(nettest::kLoopback, server.Port());
    ASSERT_TRUE(socket.QueryConnected());
    ASSERT_TRUE(rig.PumpUntil([&] { return !rig.RawBytes().empty(); }));
    GreetingScanner scanner;
    const std::vector<uint8_t> greeting = rig.RawBytes();
    SendHello(scanner.Scan(greeting.data(), greeting.size()));
    auto version = rig.WaitPacket(SVersionCheckPacket::kType);
    ASSERT_NE(version, nullptr);
    auto& answer = static_cast<SVersionCheckPacket&>(*version);
    socket.SetTableMode(answer.tableMode);
    socket.SetKey(reinterpret_cast<const char*>(answer.key));
    auto* login = new CLoginPacket();
    login->userId = u"tester";
    login->password = u"hunter2";
    login->Send();
    ASSERT_NE(rig.WaitPacket(SMapCRCPacket::kType), nullptr);
    auto* check = new CMapCRCPacket();
    check->mapNumber = 1;
    check->checksum = maps.Find(1)->checksum;
    check->Send();
    ASSERT_NE(rig.WaitPacket(SUserPositionPacket::kType), nullptr);
    // The player's own character first, put in full with its name (the status sheet shows it).
    auto self = rig.WaitPacket(SPutHumanObjectPacket::kType);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(static_cast<SPutHumanObjectPacket&>(*self).name, u"tester");
    auto list = rig.WaitPacket(SDrawObjectsPacket::kType);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(static_cast<SDrawObjectsPacket&>(*list).objects.size(), 7u);
    const std::vector<std::string> log = server.Log();
    const auto position = std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.find("S 4 SUserPositionPacket") != std::string::npos; });
    const auto guard = std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.find("S 51 SPutHumanObjectPacket") != std::string::npos; });
    EXPECT_LT(position, guard);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("S 51 ") != std::string::npos; }), 4);

    rig.DiscardPackets();
    for (uint32_t id : {2004u, 1002u, 9999u}) {
        auto* request = new CPutRequestPacket();
        request->objectId = id;
        request->Send();
    }
    auto monster = rig.WaitPacket(SDrawObjectsPacket::kType);
    ASSERT_NE(monster, nullptr);
    ASSERT_EQ(static_cast<SDrawObjectsPacket&>(*monster).objects.size(), 1u);
    EXPECT_EQ(static_cast<SDrawObjectsPacket&>(*monster).objects[0].id, 2004u);
    auto character = rig.WaitPacket(SPutHumanObjectPacket::kType);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(static_cast<SPutHumanObjectPacket&>(*character).objectId, 1002u);
    EXPECT_TRUE(server.WaitForLog("nobody has object 9999 on map 1", 5000));

    ASSERT_TRUE(server.Control("walk 1002 1:3 0:2"));
    auto path = rig.WaitPacket(SMovePathPacket::kType);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(static_cast<SMovePathPacket&>(*path).objectId, 1002u);
    ASSERT_TRUE(server.Control("move 3001 1"));
    EXPECT_TRUE(server.WaitForLog("control: refused move 3001 1", 5000));
    // The movers go on when resumed.
    ASSERT_TRUE(server.Control("resume"));
    EXPECT_NE(rig.WaitPacket(SMoveObjectPacket::kType, 10000), nullptr);
}

}  // namespace
