// What the server tells about a character on the player's map, a player or one of the world's:
// the blocks the question asks for (its text, grade and switches; a few bytes; legend lines in
// each colour; its worn pieces, the last slot among them; legend text pairs), and an invitation
// of a character into the player's group by name.
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/GroupArea.h"
#include "tools/testserver/lib/Wire.h"

namespace testserver {

namespace {

constexpr uint8_t kInviteType = 46;
constexpr uint8_t kCharacterReplyKind = 11;
constexpr uint8_t kNameBlock = 1u << 0;
constexpr uint8_t kDataBlock = 1u << 1;
constexpr uint8_t kLineBlock = 1u << 2;
constexpr uint8_t kWornBlock = 1u << 3;
constexpr uint8_t kPairBlock = 1u << 4;
constexpr uint8_t kKnownBlocks = kNameBlock | kDataBlock | kLineBlock | kWornBlock | kPairBlock;
// A world character's grade and switches: it takes invitations and exchanges.
constexpr int8_t kWorldGrade = 15;
constexpr uint32_t kWorldSwitches = 0x3;
// A player's: grade 12; its switches are those the options flip (SwitchBook).
constexpr int8_t kPlayerGrade = 12;

struct LegendLine {
    uint8_t icon;
    uint8_t colour;
    const char16_t* text;
};
// Yellow, blue, red, and a code the client shows white.
constexpr LegendLine kLegendLines[] = {{0, 0, u"Walked the fields"},
                                       {3, 1, u"Crossed the river"},
                                       {6, 2, u"Fought the beetles"},
                                       {9, 7, u"Came home"}};
constexpr std::pair<const char16_t*, const char16_t*> kLegendPairs[] = {{u"First day", u"Arrived in the village."},
                                                                       {u"Second day", u"Opened a shop by the road."}};

// The worn pieces of a character: a player's own, and boots in the last slot; the world's a
// sword, a shield and boots.
std::vector<ServerWorn> WornPieces(const Character* player) {
    std::vector<ServerWorn> worn;
    const Possessions starting = Possessions::Starting();
    worn = player ? player->possessions.worn : starting.worn;
    ServerWorn boots;
    boots.slot = 16;
    boots.icon = starting.worn.empty() ? 0 : starting.worn.front().icon;
    boots.colour = {90, 60, 30};
    boots.name = u"Travel Boots";
    worn.push_back(boots);
    return worn;
}

}  // namespace

std::vector<TestServer::HandlerRow> TestServer::CharacterInfoArea() { return {{kInviteType, &TestServer::OnGroupInvite}}; }

bool TestServer::CharacterOnMap(uint16_t map, uint32_t id, std::u16string* name) {
    if (others_)
        if (const worldgen::WorldCharacter* character = others_->CharacterOf(map, id)) {
            *name = character->name;
            return true;
        }
    for (const auto& other : connections_) {
        const Character* them = CharacterOf(*other);
        if (them && them->id == id && MapInWorld(*other) == map) {
            *name = them->name;
            return true;
        }
    }
    return false;
}

void TestServer::ReplyCharacterInfo(Connection& c, uint32_t id, uint8_t blocks) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    std::u16string name;
    if (map == 0 || !CharacterOnMap(map, id, &name)) {
        AddLog(who + " asks about unknown character " + std::to_string(id));
        return;
    }
    if (blocks == 0 || (blocks & ~kKnownBlocks) != 0) {
        AddLog(who + " refused: character information of blocks " + std::to_string(blocks));
        return;
    }
    const Character* asked = nullptr;
    for (const auto& other : connections_)
        if (const Character* them = CharacterOf(*other); them && them->id == id) asked = them;
    WireOut o(52);
    o.U8(kCharacterReplyKind);
    o.U32(id);
    o.U8(blocks);
    if (blocks & kNameBlock) {
        o.Str8(u"Known to all on the road");
        o.U8(static_cast<uint8_t>(asked ? kPlayerGrade : kWorldGrade));
        o.U8(0);
        o.U32(asked ? switchBook_.Of(id) : kWorldSwitches);
    }
    if (blocks & kDataBlock) o.U16(0);
    if (blocks & kLineBlock) {
        o.U8(static_cast<uint8_t>(std::size(kLegendLines)));
        for (const LegendLine& line : kLegendLines) {
            o.U8(line.icon);
            o.U8(line.colour);
            o.Str8(line.text);
        }
    }
    if (blocks & kWornBlock) {
        const std::vector<ServerWorn> worn = WornPieces(asked);
        o.U8(static_cast<uint8_t>(worn.size()));
        for (const ServerWorn& piece : worn) {
            o.U8(piece.slot);
            o.U16(piece.icon);
            for (uint8_t channel : piece.colour) o.U8(channel);
            o.Str8(piece.name);
        }
    }
    if (blocks & kPairBlock) {
        o.U8(static_cast<uint8_t>(std::size(kLegendPairs)));
        for (const auto& [first, second] : kLegendPairs) {
            o.Str8(first);
            o.Str8(second);
        }
    }
    AddLog(who + " told about character " + std::to_string(id) + " blocks " + std::to_string(blocks));
    Send(c, Finish(o, "SObjectInfoReplyPacket", kCharacterReplyKind));
}

void TestServer::OnGroupInvite(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    const Character* player = CharacterOf(c);
    if (map == 0 || !player || m.texts.empty()) {
        AddLog(who + " refused: a group invitation outside the world");
        return;
    }
    const std::u16string& name = m.texts[0];
    GroupArea::Player invited;
    if (Connection* other = InWorldNamed(name))
        if (const Character* them = CharacterOf(*other)) invited = GroupArea::Player{them->id, them->name};
    if (invited.id == 0 && others_)
        if (const uint32_t id = others_->CharacterNamed(map, name)) invited = GroupArea::Player{id, name};
    if (invited.id == 0) {
        AddLog(who + " refused: a group invitation of an unknown character");
        return;
    }
    std::vector<GroupArea::Addressed> out;
    std::vector<std::string> log;
    groups_.Invite(GroupArea::Player{player->id, player->name}, invited, &out, &log);
    for (const std::string& each : log) AddLog(who + " " + each);
    for (const GroupArea::Addressed& message : out)
        if (Connection* to = InWorldWithId(message.to)) Send(*to, message.message);
}

}  // namespace testserver
