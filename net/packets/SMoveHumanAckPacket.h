// The server's answer to a step of a character.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SMoveHumanAckPacket : public SPacket {
public:
    DECLARE_PACKET(SMoveHumanAckPacket, 6)

    SMoveHumanAckPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t objectId = 0;
    uint16_t value1 = 0;
    uint16_t value2 = 0;
};
