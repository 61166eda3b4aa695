// An item enters an equipment slot (0..16).
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"
#include "net/packets/PacketParts.h"

// Holds one equipment item as the server sent it. The colour's alpha is not on the wire: it is 0
// before decoding and 255 after.
class SAddEquipmentPacket : public SPacket {
public:
    DECLARE_PACKET(SAddEquipmentPacket, 55)

    SAddEquipmentPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t slot = 0;
    uint16_t icon = 0;
    packetparts::Colour colour;
    uint8_t colourType = 0;
    std::u16string name;
    std::u16string helpText;
    uint8_t value = 0;
    uint8_t extra = 0;
};
