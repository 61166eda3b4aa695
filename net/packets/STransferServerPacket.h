// Connect to another server and hand it the ticket; in clear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class STransferServerPacket : public SPacket {
public:
    DECLARE_PACKET(STransferServerPacket, 3)

    STransferServerPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // The address word as the socket takes it.
    uint32_t address = 0;
    uint16_t port = 0;
    std::vector<uint8_t> ticket;
};
