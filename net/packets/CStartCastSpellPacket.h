// Begins casting a spell.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CStartCastSpellPacket : public CPacket {
public:
    DECLARE_PACKET(CStartCastSpellPacket, 77)

    CStartCastSpellPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // Its width matches the PutU16 in EncodeBody, so a wider type would need a wider write as
    // well.
    uint16_t spell = 0;
};
