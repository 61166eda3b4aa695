// Manufacture requests.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CManufacturePacket : public CPacket {
public:
    DECLARE_PACKET(CManufacturePacket, 6)

    CManufacturePacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // Chooses the fields sent: 0 takes first, number and second, 1 takes second and number, 4
    // takes third, fourth and number.
    uint8_t subType = 0;
    uint8_t first = 0;
    uint16_t number = 0;
    uint8_t second = 0;
    uint8_t third = 0;
    uint8_t fourth = 0;
};
