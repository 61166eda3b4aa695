// The list of game servers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class SMultiServerPacket : public SPacket {
public:
    DECLARE_PACKET(SMultiServerPacket, 86)

    SMultiServerPacket() : SPacket(kType) {}
    static constexpr uint32_t kMaxList = 1048576;

    struct Server {
        uint8_t id = 0;
        uint32_t address = 0;
        uint16_t port = 0;
        uint8_t attribute = 0;
        std::u16string name;
        std::u16string firstText;
        std::u16string secondText;
    };

    // The compressed list is read with its own decoder; when that fails the whole decode fails.
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    std::vector<Server> servers;
    // The inflated list, the bytes its checksum is taken over.
    std::vector<uint8_t> listBytes;
};
