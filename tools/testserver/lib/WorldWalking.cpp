// The player's walk in the world: the path a client announces is checked against where its
// character stands and shown to the other players on the map; each step moves the character one
// tile when the tile lies in the map, can be entered and nobody stands there, and is answered with
// the tile the character is on; an accepted step onto a gate sends the exit to the gate's map.
// The other players on the map see the walker arrive, walk, turn and leave.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/Wire.h"
#include "tools/testserver/lib/WorldMotion.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace testserver {

namespace {

// 0 N, 1 E, 2 S, 3 W, 4 NE, 5 SE, 6 SW, 7 NW; y grows downwards.
// A run of the announcement covers at most this many steps; the message holds at most 11 runs
// (its reader refuses more).
constexpr uint32_t kLongestRun = 7;
constexpr uint8_t kAccepted = 0x80;

ServerMessage MoveAnswer(int x, int y, uint8_t sequenceAndVerdict) {
    WireOut o(11);
    o.U16(static_cast<uint32_t>(x));
    o.U16(static_cast<uint32_t>(y));
    o.U8(sequenceAndVerdict);
    return Finish(o, "SMovePacket");
}

std::string WalkTile(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// What is wrong with an announced path from where the character stands; empty when nothing.
// numbers: start x, start y, first direction, n, n runs, end x, end y, end direction.
std::string PathFault(const Character& who, const std::vector<uint32_t>& numbers, std::vector<uint8_t>* runs) {
    const int startX = static_cast<int>(numbers[0]), startY = static_cast<int>(numbers[1]);
    const uint32_t first = numbers[2], n = numbers[3];
    const int endX = static_cast<int>(numbers[4 + n]), endY = static_cast<int>(numbers[5 + n]);
    const uint32_t last = numbers[6 + n];
    // The start is the character's tile, or the neighbour it is stepping into: a walk re-planned
    // at a step's start is announced from that step's tile before the step itself is sent, and
    // one announced after a refused step starts where the client still thinks it goes.
    if (std::abs(startX - who.x) > 1 || std::abs(startY - who.y) > 1)
        return "a path starting at " + WalkTile(startX, startY) + " while the character stands at " + WalkTile(who.x, who.y);
    if (first > 7 || last > 7) return "a path with a direction over 7";
    int x = startX, y = startY;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t run = numbers[4 + i], direction = run >> 4, count = run & 0xF;
        if (direction > 7 || count == 0 || count > kLongestRun)
            return "a path with run " + std::to_string(i) + " of direction " + std::to_string(direction) + " and " +
                   std::to_string(count) + " steps";
        if (i == 0 && direction != first) return "a path whose first direction is not its first run's";
        x += kStepX[direction] * static_cast<int>(count);
        y += kStepY[direction] * static_cast<int>(count);
        runs->push_back(static_cast<uint8_t>(run));
    }
    if (x != endX || y != endY) return "a path whose runs end at " + WalkTile(x, y) + ", not at " + WalkTile(endX, endY);
    const uint32_t facing = n == 0 ? first : numbers[3 + n] >> 4;
    if (last != facing) return "a path whose end direction is not its last run's";
    return {};
}

}  // namespace

Character* TestServer::CharacterOf(const Connection& c) {
    const auto found = characters_.find(c.session->account);
    return c.session->account.empty() || found == characters_.end() ? nullptr : &found->second;
}

bool TestServer::PlayerOn(uint16_t map, int x, int y, const Connection* except) const {
    return std::any_of(connections_.begin(), connections_.end(), [&](const auto& other) {
        if (other.get() == except || MapInWorld(*other) != map) return false;
        const auto found = characters_.find(other->session->account);
        return found != characters_.end() && found->second.x == x && found->second.y == y;
    });
}

void TestServer::ArriveOnMap(Connection& c) {
    const uint16_t map = MapInWorld(c);
    const Character* player = CharacterOf(c);
    if (map == 0 || !player) return;
    SendToMap(map, PutHuman(player->x, player->y, player->direction, player->id, PlayerLook(*player), player->name, {}),
              &c);
    // And the newcomer sees who is there.
    for (const auto& other : connections_) {
        const Character* there = CharacterOf(*other);
        if (other.get() != &c && there && there->id != player->id && MapInWorld(*other) == map)
            Send(c, PutHuman(there->x, there->y, there->direction, there->id, PlayerLook(*there), there->name, {}));
    }
}

void TestServer::LeaveMap(Connection& c) {
    const uint16_t map = MapInWorld(c);
    const Character* player = CharacterOf(c);
    if (map != 0 && player) SendToMap(map, RemoveObject(player->id), &c);
}

void TestServer::OnMovePath(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    const Character* player = CharacterOf(c);
    if (map == 0 || !player) {
        AddLog(who + " refused: a path outside the world");
        return;
    }
    std::vector<uint8_t> runs;
    const std::string fault = PathFault(*player, m.numbers, &runs);
    if (!fault.empty()) {
        AddLog(who + " refused: " + fault);
        return;
    }
    const uint32_t n = m.numbers[3];
    const int endX = static_cast<int>(m.numbers[4 + n]), endY = static_cast<int>(m.numbers[5 + n]);
    AddLog(who + " path of " + std::to_string(n) + " runs from " +
           WalkTile(static_cast<int>(m.numbers[0]), static_cast<int>(m.numbers[1])) + " to " + WalkTile(endX, endY));
    SendToMap(map,
              MovePath(player->id, static_cast<int>(m.numbers[0]), static_cast<int>(m.numbers[1]),
                       static_cast<uint8_t>(m.numbers[2]), runs, endX, endY, static_cast<uint8_t>(m.numbers[6 + n])),
              &c);
}

void TestServer::OnMove(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    Character* player = CharacterOf(c);
    if (map == 0 || !player) {
        AddLog(who + " refused: a step outside the world");
        return;
    }
    const uint8_t direction = static_cast<uint8_t>(m.numbers[0]), sequence = static_cast<uint8_t>(m.numbers[1]);
    const int x = player->x + kStepX[direction], y = player->y + kStepY[direction];
    const ServerMap* tiles = maps_.Find(map);
    std::string stays;
    if (refuseNextStep_) {
        refuseNextStep_ = false;
        stays = "as the control asked";
    } else if (c.session->fieldMapSent) {
        stays = "an exit is under way";
    } else if (!tiles || tiles->Blocked(x, y)) {
        stays = "the tile " + WalkTile(x, y) + " is outside the map or cannot be entered";
    } else if (others_->Occupied(map, x, y) || PlayerOn(map, x, y, &c)) {
        stays = "someone stands on " + WalkTile(x, y);
    }
    if (!stays.empty()) {
        AddLog(who + " step " + std::to_string(sequence) + " not taken: " + stays);
        Send(c, MoveAnswer(player->x, player->y, sequence));
        return;
    }
    player->x = x;
    player->y = y;
    player->direction = direction;
    AddLog(who + " step " + std::to_string(sequence) + " to " + WalkTile(x, y));
    Send(c, MoveAnswer(x, y, static_cast<uint8_t>(sequence | kAccepted)));
    SendToMap(map, MoveHumanAck(player->id, x, y), &c);
    const worldgen::WorldMap* described = worldgen::FindTestWorldMap(map);
    if (!described) return;
    for (const worldgen::WorldGate& gate : described->gates)
        if (gate.tile.x == x && gate.tile.y == y) {
            AddLog(who + " through the gate at " + WalkTile(x, y) + " to map " + std::to_string(gate.toMap));
            SendExit(c, gate.toMap, gate.target.x, gate.target.y, gate.video);
            return;
        }
}

void TestServer::OnChangeDir(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    Character* player = CharacterOf(c);
    if (map == 0 || !player) {
        AddLog(who + " refused: a turn outside the world");
        return;
    }
    player->direction = static_cast<uint8_t>(m.numbers[0]);
    SendToMap(map, ChangeDirection(player->id, player->direction), &c);
}

}  // namespace testserver
