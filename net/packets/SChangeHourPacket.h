// New time of day.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// Holds the hour and minute as two separate bytes, stored as received and 0 until the body is
// decoded.
class SChangeHourPacket : public SPacket {
public:
    DECLARE_PACKET(SChangeHourPacket, 32)

    SChangeHourPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t hour = 0;
    uint8_t minute = 0;
};
