/*
 * Keeps one companion for each player id and links it to that player's panel in both directions. A
 * control line makes or changes the companion through RunProtectorControl, which sends the new
 * state to the newest player in the world. Panel orders arrive at OnProtector, are checked against
 * the same record and logged, and a behaviour order is stored in it. An order is refused until a
 * control line has made the companion.
 */
#include "tools/testserver/lib/ProtectorArea.h"

#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/ControlLine.h"
#include "tools/testserver/lib/WorldOthers.h"
#include "tools/testserver/lib/Wire.h"

namespace testserver {

// The first player gets 8501, the next 8502, and a later call returns the same record. The
// reference stays valid when more players are added, since a map does not move its entries.
ProtectorArea::Protector& ProtectorArea::Of(uint32_t playerId) {
    auto it = protectors_.find(playerId);
    if (it == protectors_.end()) {
        it = protectors_.emplace(playerId, Protector{}).first;
        it->second.id = next_++;
    }
    return it->second;
}

// Never creates an entry, which lets Check tell a player without a companion apart.
const ProtectorArea::Protector* ProtectorArea::Find(uint32_t playerId) const {
    const auto it = protectors_.find(playerId);
    return it == protectors_.end() ? nullptr : &it->second;
}

// Reads the first number unchecked, so Check must have passed first. The numbers are sub-type,
// companion id and value: 3, 8501, 120 gives "target 120".
std::string ProtectorArea::Describe(const ClientMessage& m) {
    const uint32_t value = m.numbers.size() > 2 ? m.numbers[2] : 0;
    switch (m.numbers[0]) {
    case kBehaviour: return "behaviour " + std::to_string(value);
    case kRequest: return "request";
    case kClose: return "close";
    case kTarget: return "target " + std::to_string(value);
    default: return "command " + std::to_string(value);
    }
}

ServerMessage ProtectorInformation(const ProtectorArea::Protector& p) {
    WireOut o(ProtectorArea::kMessageType);
    o.U8(ProtectorArea::kInformation);
    o.U8(p.number);
    o.U32(p.id);
    o.Str8(p.name);
    o.U32(p.life);
    o.U32(p.maxLife);
    // Protector holds nothing for these last two fields, so they go out as zero to complete the
    // layout.
    o.U32(0);
    o.U8(0);
    return Finish(o, "SProtectorPacket", ProtectorArea::kInformation);
}

ServerMessage ProtectorOptions(const ProtectorArea::Protector& p) {
    WireOut o(ProtectorArea::kMessageType);
    o.U8(ProtectorArea::kOptions);
    o.U8(p.behaviour);
    o.U16(p.options);
    return Finish(o, "SProtectorPacket", ProtectorArea::kOptions);
}

// The companion's record is untouched, so a later plain "protector" shows the same life and
// options again.
ServerMessage ProtectorHidden() {
    WireOut o(ProtectorArea::kMessageType);
    o.U8(ProtectorArea::kHide);
    return Finish(o, "SProtectorPacket", ProtectorArea::kHide);
}

std::vector<TestServer::HandlerRow> TestServer::ProtectorRows() {
    return {{ProtectorArea::kMessageType, &TestServer::OnProtector}};
}

// False means the verb belongs to someone else. Once it matches, the result is true even for a
// refused line, since the line has been dealt with and logged.
bool TestServer::RunProtectorControl(const std::string& line) {
    ControlLine words(line);
    if (!ProtectorArea::IsVerb(words.Verb())) return false;
    Connection* c = NewestInWorld();
    Character* player = c ? CharacterOf(*c) : nullptr;
    if (!player) {
        AddLog("control without a player in the world: " + line);
        return true;
    }
    // Makes the companion if there is none yet, whichever word follows, so "protector life 50 90"
    // works as the first line.
    ProtectorArea::Protector& p = protectors_.Of(player->id);
    std::string what;
    if (words.AtEnd()) {
        // Beside the player, facing the way he faces.
        Send(*c, PutHuman(player->x + 1, player->y, player->direction, p.id, PlayerLook(*player), p.name, u""));
        // Carries the same id as the human just placed, which ties the panel to that figure.
        Send(*c, ProtectorInformation(p));
        Send(*c, ProtectorOptions(p));
        AddLog("protector " + std::to_string(p.id) + " beside " + std::to_string(player->id));
        return true;
    }
    words.Word(&what);
    if (what == "hide" && words.AtEnd()) {
        Send(*c, ProtectorHidden());
        AddLog("protector " + std::to_string(p.id) + " hidden");
        return true;
    }
    uint32_t first = 0, second = 0;
    // The word is compared first, so numbers are read just for the matching form. They land in
    // locals, and "life 50" without a maximum leaves the companion unchanged.
    if (what == "life" && words.Number(&first) && words.Number(&second) && words.AtEnd()) {
        p.life = first;
        p.maxLife = second;
        Send(*c, ProtectorInformation(p));
        AddLog("protector " + std::to_string(p.id) + " life " + std::to_string(first) + " of " + std::to_string(second));
        return true;
    }
    uint8_t behaviour = 0;
    uint16_t bits = 0;
    if (what == "options" && words.Number(&behaviour) && words.Number(&bits) && words.AtEnd()) {
        p.behaviour = behaviour;
        p.options = bits;
        Send(*c, ProtectorOptions(p));
        AddLog("protector " + std::to_string(p.id) + " options " + std::to_string(behaviour) + " " + std::to_string(bits));
        return true;
    }
    // Reached by an unknown word, a missing number or anything extra, such as "hide now"; nothing
    // has been sent or changed by then.
    AddLog("control: refused " + line + ": protector [hide | life L MAX | options B BITS]");
    return true;
}

void TestServer::OnProtector(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    const Character* player = CharacterOf(c);
    if (map == 0 || !player) {
        AddLog(who + " refused: a protector order outside the world");
        return;
    }
    // Looks among the server's own characters first, if there are any, then among the connected
    // players. A player counts only when his connection is on the same map.
    const auto onMap = [&](uint32_t id) {
        int x = 0, y = 0;
        uint8_t direction = 0;
        if (others_ && others_->Where(map, id, &x, &y, &direction)) return true;
        for (const auto& other : connections_) {
            const Character* them = CharacterOf(*other);
            if (them && them->id == id && MapInWorld(*other) == map) return true;
        }
        return false;
    };
    // Must come before Of, which would create a companion and so hide the "no protector" case.
    // Passing also guarantees the numbers read below exist.
    const std::string why = protectors_.Check(player->id, m, onMap);
    if (!why.empty()) {
        AddLog(who + " refused: protector order " + m.line + ": " + why);
        return;
    }
    ProtectorArea::Protector& p = protectors_.Of(player->id);
    AddLog(who + " protector " + std::to_string(p.id) + " " + ProtectorArea::Describe(m));
    // Check has limited the value to 0 to 2, so the cast loses nothing. Close, target and command
    // orders change nothing here beyond the log.
    if (m.numbers[0] == ProtectorArea::kBehaviour) p.behaviour = static_cast<uint8_t>(m.numbers[2]);
    // The request is answered with the panel's fresh information and options.
    if (m.numbers[0] == ProtectorArea::kRequest) {
        Send(c, ProtectorInformation(p));
        Send(c, ProtectorOptions(p));
    }
}

}  // namespace testserver
