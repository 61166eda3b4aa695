// Manufacture results: sub-type 2 brings a manufactured item.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"
#include "net/packets/PacketParts.h"

class SManufacturePacket : public SPacket {
public:
    DECLARE_PACKET(SManufacturePacket, 103)

    SManufacturePacket() : SPacket(kType) {}
    static constexpr uint8_t kItem = 2;

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = 0;
    // Sub-types 0 and 3 (first only), and the item's leading byte.
    uint8_t first = 0;
    uint8_t second = 0;
    uint16_t icon = 0;
    packetparts::Colour colour;
    uint8_t colourType = 0;
    std::u16string name;
    std::u16string helpText;
    uint8_t value = 0;
    packetparts::ItemCount count;
};
