// Uses an action (page and index) with its argument; the argument's kind is not sent, the
// server knows it from the action.
#pragma once

#include <cstdint>

#include "net/Packet.h"
#include "net/packets/PacketParts.h"

class CUseActionPacket : public CPacket {
public:
    DECLARE_PACKET(CUseActionPacket, 101)

    CUseActionPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t page = 0;
    uint8_t index = 0;
    packetparts::UseArgument argument;
};
