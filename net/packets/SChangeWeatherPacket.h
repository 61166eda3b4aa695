// New weather.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// Holds the weather as a one-byte number, stored as received and 0 until the body is decoded.
class SChangeWeatherPacket : public SPacket {
public:
    DECLARE_PACKET(SChangeWeatherPacket, 31)

    SChangeWeatherPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t weather = 0;
};
