// Talk and the server's system messages in the world: said lines passed on to the players who
// can see the speaker, the world's metadata list, and the control lines that send a system
// message, hold or confuse the player, work a back pack's window or the manufacture window, or
// end the game with the offer of a web page.
#include <cstdlib>
#include <optional>
#include <sstream>

#include "platform/Text.h"
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/Wire.h"
#include "tools/worldgen/lib/MetaDataWriter.h"

namespace testserver {

namespace {

constexpr uint8_t kShout = 1;
// A player's view reaches this many tiles from its own each way.
constexpr int kViewReachX = 9, kViewReachY = 10;
constexpr uint8_t kExitOffer = 1;

ServerMessage SystemMessage(uint8_t kind, const std::u16string& text) {
    WireOut o(10);
    o.U8(kind);
    o.Str16(text);
    return Finish(o, "SMessagePacket", kind);
}

ServerMessage BlockClient(uint8_t release, uint8_t kind) {
    WireOut o(81);
    o.U8(release);
    o.U8(kind);
    return Finish(o, "SBlockClientPacket", kind);
}

ServerMessage Manufacture(uint8_t subType, uint8_t kind, uint8_t cells) {
    WireOut o(103);
    o.U8(subType);
    o.U8(kind);
    o.U8(cells);
    return Finish(o, "SManufacturePacket", subType);
}

ServerMessage BackPackOpen(uint8_t slot) {
    WireOut o(106);
    o.U8(0);
    o.U8(slot);
    return Finish(o, "SBackPackPacket", 0);
}

// A stack of `count` (kind 0) in a neutral colour, known to the player.
ServerMessage BackPackPut(uint8_t slot, uint8_t cell, uint16_t icon, uint16_t count, const std::u16string& name) {
    WireOut o(106);
    o.U8(1);
    o.U8(slot);
    o.U8(cell);
    o.U16(icon);
    for (int i = 0; i < 3; ++i) o.U8(128);
    o.U8(0);
    o.U8(0);
    o.Str8(name);
    o.Str8(name);
    o.U8(1);
    o.U8(0);
    o.U16(count);
    return Finish(o, "SBackPackPacket", 1);
}

ServerMessage BackPackTake(uint8_t slot, uint8_t cell) {
    WireOut o(106);
    o.U8(2);
    o.U8(slot);
    o.U8(cell);
    return Finish(o, "SBackPackPacket", 2);
}

// The rest of the line after the words read so far, without its leading space.
std::u16string Rest(std::istringstream& words) {
    std::string rest;
    std::getline(words, rest);
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    return platform::FromUtf8(rest);
}

bool InByte(int value) { return value >= 0 && value <= 255; }

}  // namespace

const std::u16string& WorldMetaDataName() {
    static const std::u16string name = u"worldnotes";
    return name;
}

std::vector<uint8_t> WorldMetaDataBlob() {
    return worldgen::BuildMetaDataBlob({{u"notes", {u"The town gate opens at dawn."}}});
}

void TestServer::OnSay(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    const Character* speaker = CharacterOf(c);
    if (map == 0 || !speaker || m.texts.empty()) {
        AddLog(who + " refused: a said line outside the world");
        return;
    }
    const uint8_t kind = static_cast<uint8_t>(m.numbers[0]);
    const ServerMessage said = Say(kind, speaker->id, m.texts[0]);
    for (auto& other : connections_) {
        const Character* listener = CharacterOf(*other);
        if (!listener || MapInWorld(*other) != map) continue;
        if (kind != kShout && (std::abs(listener->x - speaker->x) > kViewReachX ||
                               std::abs(listener->y - speaker->y) > kViewReachY))
            continue;
        Send(*other, said);
    }
}

void TestServer::SendWorldMetaData(Connection& c) {
    if (c.session->worldMetaSent) return;
    c.session->worldMetaSent = true;
    // The front end's element as it was (cached by then), and one the world adds.
    Send(c, MetaDataList(1, {{TestMetaDataName(), worldgen::Crc32(TestMetaDataBlob())},
                             {WorldMetaDataName(), worldgen::Crc32(WorldMetaDataBlob())}}));
}

bool TestServer::IsMessageVerb(const std::string& verb) {
    return verb == "message" || verb == "block" || verb == "backpack" || verb == "manufacture" || verb == "exitpage";
}

bool TestServer::RunMessageControl(const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (!IsMessageVerb(verb)) return false;
    Connection* target = nullptr;
    for (auto it = connections_.rbegin(); it != connections_.rend() && !target; ++it)
        if ((*it)->session->inWorld) target = it->get();
    if (!target) {
        AddLog("control without a player in the world: " + line);
        return true;
    }
    std::optional<ServerMessage> out;
    if (verb == "message") {
        int kind = -1;
        if (words >> kind && InByte(kind)) out = SystemMessage(static_cast<uint8_t>(kind), Rest(words));
    } else if (verb == "block") {
        int release = -1, kind = -1;
        if (words >> release >> kind && InByte(release) && InByte(kind))
            out = BlockClient(static_cast<uint8_t>(release), static_cast<uint8_t>(kind));
    } else if (verb == "manufacture") {
        int sub = -1, kind = -1, cells = -1;
        if (words >> sub >> kind >> cells && InByte(sub) && InByte(kind) && InByte(cells))
            out = Manufacture(static_cast<uint8_t>(sub), static_cast<uint8_t>(kind), static_cast<uint8_t>(cells));
    } else if (verb == "exitpage") {
        std::string url;
        if (words >> url) out = Browser(kExitOffer, platform::FromUtf8(url), Rest(words));
    } else {
        std::string how;
        int slot = -1, cell = -1, icon = -1, count = -1;
        words >> how >> slot;
        if (how == "open" && InByte(slot)) {
            out = BackPackOpen(static_cast<uint8_t>(slot));
        } else if (how == "take" && words >> cell && InByte(slot) && InByte(cell)) {
            out = BackPackTake(static_cast<uint8_t>(slot), static_cast<uint8_t>(cell));
        } else if (how == "put" && words >> cell >> icon >> count && InByte(slot) && InByte(cell) && icon >= 0 &&
                   icon <= 0xFFFF && count >= 0 && count <= 0xFFFF) {
            out = BackPackPut(static_cast<uint8_t>(slot), static_cast<uint8_t>(cell), static_cast<uint16_t>(icon),
                              static_cast<uint16_t>(count), Rest(words));
        }
    }
    if (!out) {
        AddLog("control: refused " + line);
        return true;
    }
    Send(*target, *out);
    return true;
}

}  // namespace testserver
