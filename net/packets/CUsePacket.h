// Uses an inventory item with its argument (the kind travels before it).
#pragma once

#include <cstdint>

#include "net/Packet.h"
#include "net/packets/PacketParts.h"

class CUsePacket : public CPacket {
public:
    DECLARE_PACKET(CUsePacket, 28)

    CUsePacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t slot = 0;
    packetparts::UseArgument argument;
};
