// Talk and the server's system messages in the world: said lines passed on to the players who
// can see the speaker, the world's metadata list, and the control lines that send a system
// message, hold or confuse the player, work a back pack's window or the manufacture window, or
// end the game with the offer of a web page.
#include <cstdlib>
#include <optional>

#include "platform/Text.h"
#include "tools/testserver/lib/BackPacks.h"
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/ControlLine.h"
#include "tools/testserver/lib/Wire.h"
#include "tools/worldgen/lib/MetaDataWriter.h"

namespace testserver {

namespace {

constexpr uint8_t kShout = 1;
// A player's view reaches this many tiles from its own each way.
constexpr int kViewReachX = 9, kViewReachY = 10;
constexpr uint8_t kExitOffer = 1;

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

// A stack of `count` (kind 0) in a neutral colour, known to the player.
ServerMessage BackPackPut(uint8_t slot, uint8_t cell, uint16_t icon, uint16_t count, const std::u16string& name) {
    ServerItem item;
    item.icon = icon;
    item.colour = {128, 128, 128};
    item.argumentKind = 0;
    item.name = name;
    item.helpKey = name;
    item.kind = ServerItem::kStack;
    item.count = count;
    item.cell = cell;
    return BackPackFill(slot, item);
}

}  // namespace

ServerMessage SystemMessage(uint8_t kind, const std::u16string& text) {
    WireOut o(10);
    o.U8(kind);
    o.Str16(text);
    return Finish(o, "SMessagePacket", kind);
}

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
    if (options_.chatControl && !m.texts[0].empty() && m.texts[0][0] == u'/') {
        const std::string line = platform::ToUtf8(m.texts[0].substr(1));
        AddLog(who + " says the control line " + line);
        if (!Control(line)) AddLog("control: unknown " + line);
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
    // The front end's elements as they were (cached by then), and one the world adds.
    std::vector<MetaEntry> list;
    for (const MetaDataElement& e : TestMetaDataElements()) list.push_back({e.name, worldgen::Crc32(e.blob)});
    list.push_back({WorldMetaDataName(), worldgen::Crc32(WorldMetaDataBlob())});
    Send(c, MetaDataList(1, list));
}

bool TestServer::IsMessageVerb(const std::string& verb) {
    return verb == "message" || verb == "block" || verb == "backpack" || verb == "manufacture" || verb == "exitpage";
}

bool TestServer::RunMessageControl(const std::string& line) {
    ControlLine words(line);
    const std::string& verb = words.Verb();
    if (!IsMessageVerb(verb)) return false;
    Connection* target = nullptr;
    for (auto it = connections_.rbegin(); it != connections_.rend() && !target; ++it)
        if ((*it)->session->inWorld) target = it->get();
    if (!target) {
        AddLog("control without a player in the world: " + line);
        return true;
    }
    std::optional<ServerMessage> out;
    uint8_t a = 0, b = 0, c = 0;
    if (verb == "message") {
        if (words.Number(&a)) out = SystemMessage(a, platform::FromUtf8(words.Rest()));
    } else if (verb == "block") {
        if (words.Number(&a) && words.Number(&b) && words.AtEnd()) out = BlockClient(a, b);
    } else if (verb == "manufacture") {
        if (words.Number(&a) && words.Number(&b) && words.Number(&c) && words.AtEnd()) out = Manufacture(a, b, c);
    } else if (verb == "exitpage") {
        std::string url;
        if (words.Word(&url)) out = Browser(kExitOffer, platform::FromUtf8(url), platform::FromUtf8(words.Rest()));
    } else if (std::string how; words.Word(&how) && words.Number(&a)) {
        uint16_t icon = 0, count = 0;
        if (how == "open" && words.AtEnd())
            out = BackPackOpen(a);
        else if (how == "take" && words.Number(&b) && words.AtEnd())
            out = BackPackTake(a, b);
        else if (how == "put" && words.Number(&b) && words.Number(&icon) && words.Number(&count))
            out = BackPackPut(a, b, icon, count, platform::FromUtf8(words.Rest()));
    }
    if (!out) {
        AddLog("control: refused " + line);
        return true;
    }
    Send(*target, *out);
    if (verb == "manufacture") NoteManufactureWindow(*target, a, b, c);
    return true;
}

}  // namespace testserver
