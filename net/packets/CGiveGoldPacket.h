// Gives money to an object.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CGiveGoldPacket : public CPacket {
public:
    DECLARE_PACKET(CGiveGoldPacket, 42)

    CGiveGoldPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // Precedes amount on the wire; both start at 0, so the sender must set them before encoding.
    uint32_t receiverId = 0;
    uint32_t amount = 0;
};
