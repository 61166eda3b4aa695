// A block of bytes with a u16 length.
#pragma once

#include <cstdint>
#include <vector>

#include "net/Packet.h"

class CPortraitPacket : public CPacket {
public:
    DECLARE_PACKET(CPortraitPacket, 79)

    CPortraitPacket() : CPacket(kType) {}
    // A block over 65535 bytes fails the encoding.
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    std::vector<uint8_t> bytes;
};
