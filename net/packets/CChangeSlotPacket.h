// Moves items or actions between slots.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CChangeSlotPacket : public CPacket {
public:
    DECLARE_PACKET(CChangeSlotPacket, 48)

    CChangeSlotPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // Selects which fields are sent; count goes with 1 and 8, value only with 2, and an unlisted
    // sub-type sends none of them.
    uint8_t subType = 0;
    uint8_t from = 0;
    uint8_t to = 0;
    uint8_t count = 0;
    uint32_t value = 0;
};
