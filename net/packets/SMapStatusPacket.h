// Two status bytes of the map.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SMapStatusPacket : public SPacket {
public:
    DECLARE_PACKET(SMapStatusPacket, 88)

    SMapStatusPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // The leading byte of the body, kept as it came; it and second are 0 until DecodeBody has run.
    uint8_t first = 0;
    uint8_t second = 0;
};
