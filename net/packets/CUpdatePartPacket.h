// Refreshes one equipment part.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// A client message whose whole body is one byte, the part, which stays 0 until the sender sets it.
class CUpdatePartPacket : public CPacket {
public:
    DECLARE_PACKET(CUpdatePartPacket, 58)

    CUpdatePartPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t part = 0;
};
