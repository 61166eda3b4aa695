#include "tools/worldgen/lib/GameServers.h"

#include "coder/Encoder.h"

namespace worldgen {

GameServerSet TestGameServers(uint16_t port) {
    constexpr uint32_t kLoopback = 0x0100007F;
    GameServerSet set;
    set.servers.push_back({0, kLoopback, port, 0, u"Morvai Test", u"", u""});
    set.servers.push_back({1, kLoopback, port, 0, u"Morvai Test 2", u"", u""});
    set.terms = u"Terms of use of the Morvai test world.\r\nPlay fair and be kind.";
    return set;
}

std::vector<uint8_t> EncodeGameServerList(const std::vector<GameServer>& servers) {
    std::vector<uint8_t> buffer(1 << 20);
    Encoder out;
    out.Attach(buffer.data(), static_cast<int32_t>(buffer.size()));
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
    buffer.resize(length);
    return buffer;
}

}  // namespace worldgen
