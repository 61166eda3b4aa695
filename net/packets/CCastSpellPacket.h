// A one-byte request.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CCastSpellPacket : public CPacket {
public:
    DECLARE_PACKET(CCastSpellPacket, 86)

    CCastSpellPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // One byte on the wire, so 0 to 255; 0 is sent if it is left unset.
    uint8_t value = 0;
};
