// The client is ready in the new map: the three values kept from the transition, behind two
// filler bytes the server ignores.
#pragma once

#include <cstdint>

#include "net/Packet.h"

class CFieldMapPacket : public CPacket {
public:
    DECLARE_PACKET(CFieldMapPacket, 63)

    CFieldMapPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint16_t values[3] = {};
};
