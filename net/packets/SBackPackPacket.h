// Opens a backpack (0), fills one of its cells (1) or empties one (2).
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"
#include "net/packets/PacketParts.h"

// Holds one backpack change. The slot is read for all three sub-types, the cell for fill and
// empty, the item fields for fill alone; fields not read keep their defaults. Decoding tests
// subType > kEmpty, so kEmpty must stay the highest value.
class SBackPackPacket : public SPacket {
public:
    DECLARE_PACKET(SBackPackPacket, 106)

    SBackPackPacket() : SPacket(kType) {}
    static constexpr uint8_t kOpen = 0;
    static constexpr uint8_t kFill = 1;
    static constexpr uint8_t kEmpty = 2;

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = 0;
    uint8_t slot = 0;
    // 1-based.
    uint8_t cell = 0;
    uint16_t icon = 0;
    packetparts::Colour colour;
    uint8_t colourType = 0;
    uint8_t a = 0;
    std::u16string name;
    std::u16string helpText;
    uint8_t value = 0;
    packetparts::ItemCount count;
};
