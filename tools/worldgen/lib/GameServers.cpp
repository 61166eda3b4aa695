/*
 * Supplies the test world's server list with its terms of use, and encodes such a list into bytes.
 * TestGameServers makes the data for a given port, and EncodeGameServerList writes the servers
 * alone; the terms are not part of its output.
 */
#include "tools/worldgen/lib/GameServers.h"

#include "coder/Encoder.h"

namespace worldgen {

GameServerSet TestGameServers(uint16_t port) {
    // The first number of the address, 127, sits in the lowest byte of the word and the last, 1,
    // in the highest.
    constexpr uint32_t kLoopback = 0x0100007F;
    GameServerSet set;
    // Both entries lead to the same address and port, so only the id and the name tell them apart.
    set.servers.push_back({0, kLoopback, port, 0, u"Morvai Test", u"", u""});
    set.servers.push_back({1, kLoopback, port, 0, u"Morvai Test 2", u"", u""});
    // Long enough to need the scroll bar, as real terms do.
    set.terms =
        u"Terms of use of the Morvai test world.\r\n"
        u"Play fair and be kind.\r\n"
        u"\r\n"
        u"1. The world\r\n"
        u"This world runs on your own machine for trying the game out. Nothing\r\n"
        u"you do here leaves it, and it may be made anew at any time.\r\n"
        u"\r\n"
        u"2. Your account\r\n"
        u"Keep your password to yourself. An account belongs to one player;\r\n"
        u"sharing it, selling it or using another player's is not allowed.\r\n"
        u"\r\n"
        u"3. Other players\r\n"
        u"Treat every player with respect. Insults, threats, cheating and the\r\n"
        u"use of faults in the game to your advantage lead to a ban.\r\n"
        u"\r\n"
        u"4. Names\r\n"
        u"Character and club names must not offend, nor pretend to be staff.\r\n"
        u"\r\n"
        u"5. Trade\r\n"
        u"Items and money of the game have no worth outside it. Trading them\r\n"
        u"for real money is not allowed.\r\n"
        u"\r\n"
        u"6. Changes\r\n"
        u"These terms may change; you will be asked to agree to them again.\r\n"
        u"\r\n"
        u"Choose AGREE to play, or REFUSE to leave.";
    return set;
}

std::vector<uint8_t> EncodeGameServerList(const std::vector<GameServer>& servers) {
    // Ample for the largest list: 255 servers with three texts of 255 bytes each need 1 + 255 *
    // 776 = 197881 bytes.
    std::vector<uint8_t> buffer(1 << 20);
    Encoder out;
    // The byte order is left as the encoder has it, since this list needs big-endian numbers;
    // BuildEffectDescription switches it for its own format.
    out.Attach(buffer.data(), static_cast<int32_t>(buffer.size()));
    // The count is a single byte, so the caller must pass no more than 255 servers.
    out.PutU8(static_cast<uint8_t>(servers.size()));
    for (const GameServer& server : servers) {
        out.PutU8(server.id);
        out.PutU32(server.address);
        out.PutU16(server.port);
        out.PutU8(server.attribute);
        out.PutString8(server.name.c_str());
        out.PutString8(server.firstText.c_str());
        out.PutString8(server.secondText.c_str());
    }
    uint32_t length = 0;
    out.Finish(&length);
    // The checksum covers this list, so the unused part of the buffer must not stay in the result.
    buffer.resize(length);
    return buffer;
}

}  // namespace worldgen
