// An object walks along a path of at most 11 directions; a longer path fails the decode.
#pragma once

#include <cstdint>

#include "net/Packet.h"
#include "net/packets/PacketParts.h"

class SMovePathPacket : public SPacket {
public:
    DECLARE_PACKET(SMovePathPacket, 100)

    SMovePathPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t objectId = 0;
    packetparts::Path path;
};
