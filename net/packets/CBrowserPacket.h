// A club-service authorisation step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class CBrowserPacket : public CPacket {
public:
    DECLARE_PACKET(CBrowserPacket, 104)

    CBrowserPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // Starts at 1, not 0, so a packet encoded without setting it sends step 1.
    uint8_t step = 1;
};
