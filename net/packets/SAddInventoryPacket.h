// An item enters an inventory slot; a backpack (count kind 2) brings its contained items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"
#include "net/packets/PacketParts.h"

class SAddInventoryPacket : public SPacket {
public:
    DECLARE_PACKET(SAddInventoryPacket, 15)

    SAddInventoryPacket() : SPacket(kType) {}
    static constexpr uint8_t kBackPack = 2;

    struct Contained {
        uint8_t slot = 0;
        uint16_t icon = 0;
        packetparts::Colour colour;
        uint8_t a = 0;
        uint8_t b = 0;
        std::u16string name;
        std::u16string description;
        uint8_t value = 0;
        // Kinds 0 and 1 only carry a count.
        packetparts::ItemCount count;
    };

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t slot = 0;
    uint16_t icon = 0;
    packetparts::Colour colour;
    uint8_t colourType = 0;
    uint8_t a = 0;
    uint8_t b = 0;
    std::u16string name;
    std::u16string description;
    std::u16string third;
    uint8_t value = 0;
    packetparts::ItemCount count;
    // Count kind 2.
    uint8_t packValue = 0;
    std::vector<Contained> contents;
};
