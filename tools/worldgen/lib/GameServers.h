// The test world's game servers and terms of use: what the test server announces and what a
// client folder's server list holds, from one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace worldgen {

struct GameServer {
    uint8_t id = 0;
    // The address word (127.0.0.1 is 0x0100007F).
    uint32_t address = 0;
    uint16_t port = 0;
    uint8_t attribute = 0;
    std::u16string name;
    std::u16string firstText;
    std::u16string secondText;
};

struct GameServerSet {
    std::vector<GameServer> servers;
    std::u16string terms;
};

// Two servers on 127.0.0.1 at the given port: id 0 "Morvai Test" (the start-up server of
// language 3 and the remembered server of a first run), then id 1 "Morvai Test 2".
GameServerSet TestGameServers(uint16_t port);

// The list as the server sends it inside its compressed block and as its checksum covers it:
// u8 count, then per server u8 id, u32 address, u16 port, u8 attribute and three code-page texts
// with a u8 length (big-endian numbers).
std::vector<uint8_t> EncodeGameServerList(const std::vector<GameServer>& servers);

}  // namespace worldgen
