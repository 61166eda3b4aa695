// Switches status options: a 0, the count and the option codes.
#pragma once

#include <cstdint>
#include <vector>

#include "net/Packet.h"

class CToggleStatusPacket : public CPacket {
public:
    DECLARE_PACKET(CToggleStatusPacket, 27)

    CToggleStatusPacket() : CPacket(kType) {}
    // More than 255 options fail the encoding.
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    std::vector<uint8_t> options;
};
