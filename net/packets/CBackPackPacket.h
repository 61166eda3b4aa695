// Moves of items into, out of and within backpacks.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CBackPackPacket : public CPacket {
public:
    DECLARE_PACKET(CBackPackPacket, 5)

    CBackPackPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = 0;
    uint8_t arg0 = 0;
    uint8_t arg1 = 0;
    uint8_t arg2 = 0;
    uint8_t arg3 = 0;
    uint8_t arg4 = 0;
};
