// Spends a point on an ability.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// A sender sets the field after construction and before encoding, since the constructor takes no
// value for it.
class CAddAbilityPacket : public CPacket {
public:
    DECLARE_PACKET(CAddAbilityPacket, 71)

    CAddAbilityPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t ability = 0;
};
