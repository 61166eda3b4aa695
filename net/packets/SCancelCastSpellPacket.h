// A spell cast is cancelled.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// A server message with a four-byte body, kept as a plain number that nothing here interprets.
class SCancelCastSpellPacket : public SPacket {
public:
    DECLARE_PACKET(SCancelCastSpellPacket, 72)

    SCancelCastSpellPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t value = 0;
};
