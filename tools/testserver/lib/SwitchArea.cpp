/*
 * Handles the client's toggle message and answers with the player's current switches.
 * OnToggleStatus checks the sender and the count, hands the codes to the server's SwitchBook, then
 * reads the stored bits back for OwnSwitchesReply. A refused message is logged and gets no reply,
 * and the stored bits stay as they were.
 */
#include "tools/testserver/lib/SwitchArea.h"

#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/Wire.h"

namespace testserver {

namespace {

constexpr uint8_t kSwitchReplyKind = 11;
constexpr uint8_t kSwitchNameBlock = 1;
// The toggle message: a lead 0, the count, the codes.
constexpr size_t kToggleHead = 2;

}  // namespace

int SwitchBook::BitOfCode(uint32_t code) {
    switch (code) {
    case 1: return 7;
    case 3: return 8;
    case 4: return 9;
    case 16: return 5;
    case 10: return 10;
    case 15: return 6;
    case 2: return 0;
    case 9: return 1;
    default: return -1;
    }
}

uint32_t SwitchBook::Of(uint32_t character) const {
    // A lookup adds no entry; a character that has toggled nothing yet reads as kStarting, which
    // is 2017.
    const auto it = bits_.find(character);
    return it == bits_.end() ? kStarting : it->second;
}

bool SwitchBook::Toggle(uint32_t character, const std::vector<uint32_t>& codes, std::string* why) {
    uint32_t bits = Of(character);
    for (uint32_t code : codes) {
        const int bit = BitOfCode(code);
        if (bit < 0) {
            *why = "unknown toggle code " + std::to_string(code);
            return false;
        }
        // Works on a copy, so an unknown code further on leaves the book untouched. From 2017,
        // code 1 flips bit 7 and gives 1889; the same code again gives 2017 back.
        bits ^= 1u << bit;
    }
    bits_[character] = bits;
    return true;
}

ServerMessage OwnSwitchesReply(uint32_t id, const std::u16string& name, uint32_t switches) {
    WireOut o(52);
    o.U8(kSwitchReplyKind);
    o.U32(id);
    o.U8(kSwitchNameBlock);
    o.Str8(name);
    o.U8(0);
    o.U8(0);
    o.U32(switches);
    return Finish(o, "SObjectInfoReplyPacket", kSwitchReplyKind);
}

std::vector<TestServer::HandlerRow> TestServer::SwitchArea() { return {{kToggleStatus, &TestServer::OnToggleStatus}}; }

void TestServer::OnToggleStatus(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const Character* player = MapInWorld(c) != 0 ? CharacterOf(c) : nullptr;
    if (!player) {
        AddLog(who + " refused: switches toggled outside the world");
        return;
    }
    // The reader has checked the lead byte and read as many codes as the count says.
    const uint32_t count = m.numbers.size() >= kToggleHead ? m.numbers[1] : 0;
    // The size must match exactly, so the copy below holds just the announced codes: a count of 2
    // needs 4 numbers.
    if (count == 0 || m.numbers.size() != kToggleHead + count) {
        AddLog(who + " refused: toggle count " + std::to_string(count));
        return;
    }
    const std::vector<uint32_t> codes(m.numbers.begin() + kToggleHead, m.numbers.end());
    std::string why;
    if (!switchBook_.Toggle(player->id, codes, &why)) {
        AddLog(who + " refused: " + why);
        return;
    }
    std::string line;
    for (uint32_t code : codes) line += " " + std::to_string(code);
    const uint32_t bits = switchBook_.Of(player->id);
    AddLog(who + " toggles" + line + ", switches " + std::to_string(bits));
    Send(c, OwnSwitchesReply(player->id, player->name, bits));
}

}  // namespace testserver
