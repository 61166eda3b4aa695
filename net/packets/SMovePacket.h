// The result of the own character's step.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SMovePacket : public SPacket {
public:
    DECLARE_PACKET(SMovePacket, 11)

    SMovePacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t result = 0;
};
