// A character comes into view with its full appearance; an open personal shop adds its name.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"
#include "net/packets/PacketParts.h"

class SPutHumanObjectPacket : public SPacket {
public:
    DECLARE_PACKET(SPutHumanObjectPacket, 51)

    SPutHumanObjectPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t value = 0;
    uint32_t objectId = 0;
    uint8_t lead[3] = {};
    packetparts::Appearance look;
    uint8_t afterLook = 0;
    std::u16string name;
    // Empty unless the look's shop flag is set.
    std::u16string shopName;
    uint8_t tail1 = 0;
    uint8_t tail2 = 0;
    uint16_t tail3 = 0;
    // The group value.
    uint8_t group = 0;
};
