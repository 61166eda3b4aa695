// The answer to the version, in clear: go on (with the cipher setting), a new version, or a patch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class SVersionCheckPacket : public SPacket {
public:
    DECLARE_PACKET(SVersionCheckPacket, 0)

    SVersionCheckPacket() : SPacket(kType) {}
    static constexpr uint8_t kGoOn = 0;
    static constexpr uint8_t kNewVersion = 1;
    static constexpr uint8_t kPatch = 2;

    // Any other result fails the decode.
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t result = 0;
    // kGoOn: the server list's checksum and the cipher setting (the key NUL-terminated).
    uint32_t listCrc = 0;
    uint8_t tableMode = 0;
    uint8_t keyLength = 0;
    uint8_t key[256] = {};
    // kNewVersion: a message and two lists of links.
    std::u16string message;
    std::vector<std::u16string> firstLinks;
    std::vector<std::u16string> secondLinks;
    // kPatch: the patch version and its files.
    uint16_t patchVersion = 0;
    std::vector<std::u16string> patchFiles;
    // Every result: the agent servers.
    std::vector<std::u16string> agentServers;
};
