// Attacks an object.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CAttackPacket : public CPacket {
public:
    DECLARE_PACKET(CAttackPacket, 19)

    CAttackPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // Sent at its full 32 bits; stays 0 unless the sender sets it before encoding.
    uint32_t targetId = 0;
};
