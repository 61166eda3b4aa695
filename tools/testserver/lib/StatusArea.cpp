// The player's status: the status message with every block but the text, the bonus points spent
// on abilities, and the answer to the player's request for its own information.
#include <bit>

#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/Wire.h"

namespace testserver {

namespace {

constexpr uint8_t kStatusBlocks = 0x70;
constexpr uint32_t kStatusMaxima[3] = {100, 50, 80};
// Colour grades of abilities 2 and 3 (bits 8-9 and 10-11), so that the sheet shows two digit
// sets beside the plain one.
constexpr uint16_t kStatusGrades = 0x0100 | 0x0800;
// Experience and its percentage of the level; the block's third number is the money.
constexpr uint32_t kExperience = 1234;
constexpr uint16_t kExperiencePercent = 42;
// The player's own information: the full reply with its name block alone, the character's
// switches in it.
constexpr uint8_t kOwnInfoKind = 1;
constexpr uint8_t kOwnInfoWhat = 1;

}  // namespace

std::vector<TestServer::HandlerRow> TestServer::StatusArea() {
    return {{kAddAbility, &TestServer::OnAddAbility}, {kObjectInfoRequest, &TestServer::OnObjectInfoRequest}};
}

ServerMessage TestServer::StatusMessage(const Character& who) const {
    WireOut o(8);
    o.U8(kStatusBlocks);
    o.Filler(1);
    o.U8(level_);
    for (uint32_t maximum : kStatusMaxima) o.U32(maximum);
    for (int i = 0; i < 2; ++i) o.U16(0);
    for (int i = 0; i < 2; ++i) o.U8(0);
    for (int i = 0; i < 2; ++i) o.U16(0);
    for (uint8_t ability : who.abilities) o.U8(ability);
    o.U8(0);  // the signed grade
    o.U32(0);
    o.U16(kStatusGrades);
    o.U8(who.bonusPoints);
    for (int i = 0; i < 4; ++i) o.U8(0);
    for (uint32_t points : kStatusMaxima) o.U32(points);
    o.U32(kExperience);
    o.U16(kExperiencePercent);
    o.U32(who.money);
    return Finish(o, "SStatusPacket", kStatusBlocks);
}

// Code 2^(k-1) raises ability k by one point.
void TestServer::OnAddAbility(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    Character* player = MapInWorld(c) != 0 ? CharacterOf(c) : nullptr;
    const uint32_t code = m.numbers.empty() ? 0 : m.numbers[0];
    if (!player) {
        AddLog(who + " refused: an ability raised outside the world");
        return;
    }
    if (!std::has_single_bit(code) || code > 16) {
        AddLog(who + " refused: ability code " + std::to_string(code));
        return;
    }
    const int ability = std::countr_zero(code);
    if (player->bonusPoints == 0) {
        AddLog(who + " refused: ability " + std::to_string(ability + 1) + " raised without a bonus point");
        return;
    }
    if (player->abilities[static_cast<size_t>(ability)] == 255) {
        AddLog(who + " refused: ability " + std::to_string(ability + 1) + " is at its highest");
        return;
    }
    ++player->abilities[static_cast<size_t>(ability)];
    --player->bonusPoints;
    AddLog(who + " raises ability " + std::to_string(ability + 1) + " to " +
           std::to_string(player->abilities[static_cast<size_t>(ability)]) + ", " +
           std::to_string(player->bonusPoints) + " points left");
    Send(c, StatusMessage(*player));
}

void TestServer::OnObjectInfoRequest(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    // Asked as soon as the player's character arrives, before the map check is answered.
    const Character* player = c.session->inWorld || c.session->mapCheckAsked ? CharacterOf(c) : nullptr;
    if (!player || m.numbers.size() < 3) {
        AddLog(who + " refused: object information asked outside the world");
        return;
    }
    if (TalkerClicked(c, m)) return;
    // Every other question about a character: its information with the blocks asked for.
    if (m.numbers[0] == kOwnInfoKind && (m.numbers[1] != player->id || m.numbers[2] != kOwnInfoWhat)) {
        ReplyCharacterInfo(c, m.numbers[1], static_cast<uint8_t>(m.numbers[2]));
        return;
    }
    if (m.numbers[0] != kOwnInfoKind || m.numbers[1] != player->id || m.numbers[2] != kOwnInfoWhat) {
        AddLog(who + " refused: object information " + m.line);
        return;
    }
    AddLog(who + " own information sent");
    Send(c, OwnSwitchesReply(player->id, player->name, switchBook_.Of(player->id)));
}

}  // namespace testserver
