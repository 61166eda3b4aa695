// Gives the item of a slot to an object.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CGivePacket : public CPacket {
public:
    DECLARE_PACKET(CGivePacket, 41)

    CGivePacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t slot = 0;
    uint32_t receiverId = 0;
};
