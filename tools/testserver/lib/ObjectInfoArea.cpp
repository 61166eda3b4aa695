// The short information about a clicked object: a monster with its life in percent, a character
// (of the world or another player, or the player himself) at full life.
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/Wire.h"

namespace testserver {

namespace {

constexpr uint8_t kMonsterInfo = 0;
constexpr uint8_t kCharacterInfo = 1;
constexpr uint8_t kFirstGauge = 0;
constexpr uint8_t kFullGauge = 100;

// Writes the id, the kind, the gauge and one further byte fixed at kFirstGauge. A monster at 40
// percent goes out as its id, 0, 40, 0, and a character as its id, 1, 100, 0.
ServerMessage ShowObjectInfo(uint32_t id, uint8_t kind, uint8_t gauge) {
    WireOut o(60);
    o.U32(id);
    o.U8(kind);
    o.U8(gauge);
    o.U8(kFirstGauge);
    return Finish(o, "SShowObjectInfoPacket");
}

}  // namespace

std::vector<TestServer::HandlerRow> TestServer::ObjectInfoArea() { return {{kShowObjectInfo, &TestServer::OnShowObjectInfo}}; }

void TestServer::OnShowObjectInfo(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    const Character* player = CharacterOf(c);
    if (map == 0 || !player || m.numbers.empty()) {
        AddLog(who + " refused: object information outside the world");
        return;
    }
    const uint32_t id = m.numbers[0];
    // Monsters come first because they alone have a life figure to look up; an id that gets past
    // this block is shown at the full gauge or gets no answer.
    if (others_ && others_->MonsterOf(map, id)) {
        const uint8_t life = attacks_.LifePercent(map, id);
        AddLog(who + " is shown monster " + std::to_string(id) + " at " + std::to_string(life) + "%");
        Send(c, ShowObjectInfo(id, kMonsterInfo, life));
        return;
    }
    bool character = id == player->id;
    int x = 0, y = 0;
    uint8_t direction = 0;
    // Where also finds ground items, as OnGet relies on, so ItemOf has to rule them out before the
    // id may pass as a character. The position and direction it fills in are not used here.
    if (!character && others_ && !others_->ItemOf(map, id)) character = others_->Where(map, id, &x, &y, &direction);
    // Another player counts only on the asker's own map; the same id on a different map is logged
    // as unknown.
    for (const auto& other : connections_) {
        const Character* them = CharacterOf(*other);
        if (!character && them && them->id == id && MapInWorld(*other) == map) character = true;
    }
    if (!character) {
        AddLog(who + " asks about unknown object " + std::to_string(id));
        return;
    }
    AddLog(who + " is shown character " + std::to_string(id));
    Send(c, ShowObjectInfo(id, kCharacterInfo, kFullGauge));
}

}  // namespace testserver
