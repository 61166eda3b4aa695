// The player's actions in an exchange.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CExchangePacket : public CPacket {
public:
    DECLARE_PACKET(CExchangePacket, 74)

    CExchangePacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // Selects which of the fields below are sent: slot for 1 and 2, count for 2, amount for 3; the
    // rest are ignored.
    uint8_t subType = 0;
    uint32_t id = 0;
    uint8_t slot = 0;
    uint8_t count = 0;
    uint32_t amount = 0;
};
