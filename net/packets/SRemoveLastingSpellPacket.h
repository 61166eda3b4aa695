// A lasting spell ends.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// Carries the id of one spell; decoding only stores it, and does not look the spell up.
class SRemoveLastingSpellPacket : public SPacket {
public:
    DECLARE_PACKET(SRemoveLastingSpellPacket, 45)

    SRemoveLastingSpellPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t id = 0;
};
