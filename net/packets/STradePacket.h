// A merchant's item list (0) and trade results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"
#include "net/packets/PacketParts.h"

// Keeps the results of all sub-types in one object, so subType must be checked before the other
// members are used. Sub-type 0 fills the wares and 1 the cells, while 2 and 3 share the value
// field.
class STradePacket : public SPacket {
public:
    DECLARE_PACKET(STradePacket, 110)

    STradePacket() : SPacket(kType) {}
    static constexpr uint8_t kList = 0;
    static constexpr uint8_t kCells = 1;

    struct Ware {
        uint8_t cell = 0;
        uint16_t icon = 0;
        packetparts::Colour colour;
        uint8_t colourType = 0;
        std::u16string name;
        std::u16string helpKey;
        uint8_t known = 0;
        uint32_t price = 0;
        uint16_t count = 0;
    };

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = 0;
    std::vector<Ware> wares;
    std::vector<uint8_t> cells;
    // Sub-types 2 (with the count) and 3.
    uint8_t value = 0;
    // Separate from the count inside each ware.
    uint16_t count = 0;
};
