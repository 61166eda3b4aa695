// Where the own character stands (tile) and its place within the view.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SUserPositionPacket : public SPacket {
public:
    DECLARE_PACKET(SUserPositionPacket, 4)

    SUserPositionPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t column = 0;
    uint16_t row = 0;
};
