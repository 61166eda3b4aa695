// An object dies.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SDieObjectsPacket : public SPacket {
public:
    DECLARE_PACKET(SDieObjectsPacket, 95)

    SDieObjectsPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // Stays 0 until DecodeBody has read it; the body is read as this one id, with no count.
    uint32_t objectId = 0;
};
