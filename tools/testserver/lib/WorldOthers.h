// The world's others as the test server keeps them: the characters, monsters and ground items of
// each map of the world description, where they stand, and the movers that walk the guards'
// patrols (paths, and acknowledgements sometimes before and sometimes after the guard reaches its
// turn), let the monsters wander tile by tile and the criers call out. The movers run on the
// world's own clock, which stands still while paused, so that the same steps come in the same
// order every run. Control lines place, move, walk, acknowledge, turn, make speak and remove an
// object, send messages for an id nobody has, and send the hostile samples.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "tools/testserver/lib/Messages.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace testserver {

class WireOut;
class WorldMaps;

// A character's appearance as the character messages carry it: the three bytes before the block,
// then the block itself (body, hair and its colour, weapon and its colour, shield and its colour,
// the flags, the body colour, and the parts the flags switch on).
struct LookBlock {
    uint8_t sex = 0;
    uint8_t job = 0;
    uint8_t state = 0;
    uint16_t body = 0;
    uint8_t hair = 0;
    uint8_t hairColour[3] = {0, 0, 0};
    uint8_t weapon = 0;
    uint8_t weaponColour[3] = {200, 200, 215};
    uint8_t shield = 0;
    // Magenta tints nothing.
    uint8_t shieldColour[3] = {255, 0, 255};
    uint32_t flags = 0;
    uint8_t bodyColour[3] = {255, 0, 255};
};
void WriteLook(WireOut& out, const LookBlock& look);

// The messages about a character that every player on its map is sent: its record (a shop title
// follows the name when the look has the shop flag), its path (the runs packed direction << 4 |
// count), the acknowledgement of a tile it reached, its turn, and its leaving the view.
ServerMessage PutHuman(int x, int y, uint8_t direction, uint32_t id, const LookBlock& look, const std::u16string& name,
                       const std::u16string& shopTitle);
ServerMessage MovePath(uint32_t id, int x, int y, uint8_t first, const std::vector<uint8_t>& runs, int endX, int endY,
                       uint8_t second);
ServerMessage MoveHumanAck(uint32_t id, int x, int y);
ServerMessage ChangeDirection(uint32_t id, uint8_t direction);
ServerMessage RemoveObject(uint32_t id);

class WorldOthers {
public:
    // The object kinds of the test world.
    enum class Kind : uint8_t { kCharacter, kMonster, kItem };

    // The others of the world description; `maps` answers which tiles cannot be entered.
    explicit WorldOthers(const WorldMaps& maps);

    // The verbs of the control lines run here.
    static bool IsVerb(const std::string& verb);
    // The names of the hostile samples, in the order "hostile" sends them.
    static const std::vector<std::string>& HostileSamples();

    // What a player arriving on the map is sent: each character (51), then one draw list (7) of
    // the monsters and items.
    std::vector<ServerMessage> Arrival(uint16_t map) const;
    // The record of the object with the id on the map (51 for a character, a one-record draw list
    // otherwise); an empty payload when the map has no such object.
    ServerMessage Record(uint16_t map, uint32_t id) const;

    struct Sent {
        uint16_t map = 0;
        ServerMessage message;
    };
    // Moves the world's clock on by elapsedMs (nothing while paused) and returns the movers'
    // messages that fell due, in order.
    std::vector<Sent> Advance(uint32_t elapsedMs);
    // Milliseconds until the next mover is due; -1 while paused.
    int64_t UntilNext() const;
    bool Paused() const { return paused_; }

    // Runs a control line for the players on `map` (0: none in the world): the messages to send
    // them, in order, and the lines to log. False for a verb that is not one of these.
    bool Control(const std::string& line, uint16_t map, std::vector<ServerMessage>* out, std::vector<std::string>* log);

    // Whether a character or monster of the world stands on the tile.
    bool Occupied(uint16_t map, int x, int y) const;

    // Whether a living object could step onto the tile: on the map, open and nobody there.
    bool Free(uint16_t map, int x, int y) const;

    // Where an object stands: false when the map has no such object or it was removed.
    bool Where(uint16_t map, uint32_t id, int* x, int* y, uint8_t* direction) const;

    // The description of a monster or item that stands on the map now; null otherwise.
    const worldgen::WorldMonster* MonsterOf(uint16_t map, uint32_t id) const;
    const worldgen::WorldItem* ItemOf(uint16_t map, uint32_t id) const;
    // A character of the world present on the map: by its id, or its id by its name (0: none).
    const worldgen::WorldCharacter* CharacterOf(uint16_t map, uint32_t id) const;
    uint32_t CharacterNamed(uint16_t map, const std::u16string& name) const;
    // The object leaves the world (killed, taken) without a message; its mover stops.
    void Vanish(uint16_t map, uint32_t id);
    // An item put down on (x, y) of the map: it lies there under an id of its own (into *id) and
    // its record is answered.
    ServerMessage Lay(uint16_t map, const worldgen::WorldItem& item, int x, int y, uint32_t* id);
    // The object stands on (x, y) of its map again: its record, or an empty payload when the map
    // has no such object.
    ServerMessage Place(uint16_t map, uint32_t id, int x, int y);

    // The good message that follows each hostile sample on the map.
    ServerMessage Good(uint16_t map, const std::string& after) const;

    // The id that nobody has, used by "unknown" without an id.
    static constexpr uint32_t kNobody = 9999;

private:
    struct Timed {
        uint64_t at = 0;
        ServerMessage message;
    };
    struct Other {
        Kind kind = Kind::kCharacter;
        uint16_t map = 0;
        uint32_t id = 0;
        const worldgen::WorldCharacter* character = nullptr;
        const worldgen::WorldMonster* monster = nullptr;
        const worldgen::WorldItem* item = nullptr;
        int x = 0;
        int y = 0;
        uint8_t direction = 0;
        bool present = true;
        // The movers: when the next thing happens, and what they keep between.
        uint64_t due = 0;
        uint32_t counter = 0;
        uint32_t random = 0;
        std::deque<Timed> plan;
    };

    Other* Find(uint16_t map, uint32_t id);
    const Other* Find(uint16_t map, uint32_t id) const;
    bool IsMover(const Other& o) const;
    // The next message or messages of a mover that is due.
    void RunMover(Other& o, std::vector<Sent>* out);
    void PlanLeg(Other& guard);
    void WanderStep(Other& monster, std::vector<Sent>* out);
    // A mover moved by a control line forgets its plan and starts again from where it stands.
    void Restart(Other& o);

    ServerMessage Put(const Other& o) const;
    void AddRecord(const Other& o, WireOut& list) const;
    LookBlock LookOf(const Other& o) const;
    bool Hostile(const std::string& name, uint16_t map, std::vector<ServerMessage>* out);

    const WorldMaps& maps_;
    std::vector<Other> others_;
    // The items players put down, kept where their records point; and the next id one gets.
    std::deque<worldgen::WorldItem> laid_;
    uint32_t nextLaidId_ = 8001;
    uint64_t now_ = 0;
    bool paused_ = false;
};

}  // namespace testserver
