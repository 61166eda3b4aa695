// A spell is being cast.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// A server message holding two plain numbers, value and extra, both 0 until the body is decoded.
class SCastSpellPacket : public SPacket {
public:
    DECLARE_PACKET(SCastSpellPacket, 82)

    SCastSpellPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t value = 0;
    uint8_t extra = 0;
};
