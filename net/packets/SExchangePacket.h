// Events of a player-to-player exchange.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"
#include "net/packets/PacketParts.h"

class SExchangePacket : public SPacket {
public:
    DECLARE_PACKET(SExchangePacket, 66)

    SExchangePacket() : SPacket(kType) {}
    static constexpr uint8_t kStart = 0;
    static constexpr uint8_t kItem = 2;
    static constexpr uint8_t kMoney = 3;

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = 0;
    uint32_t id = 0;
    // Sub-types 1 to 5: the side (or the one value of sub-type 1).
    uint8_t side = 0;
    uint8_t cell = 0;
    uint16_t icon = 0;
    packetparts::Colour colour;
    uint8_t colourType = 0;
    uint16_t count = 0;
    // Sub-type 0 the partner's name; 2 the item's name; 4 and 5 the text.
    std::u16string text;
    std::u16string helpKey;
    uint8_t known = 0;
    // Sub-type 3.
    uint32_t amount = 0;
};
