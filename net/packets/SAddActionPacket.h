// A new action (skill or spell) in the player's list.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SAddActionPacket : public SPacket {
public:
    DECLARE_PACKET(SAddActionPacket, 98)

    SAddActionPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t page = 0;
    uint8_t index = 0;
    uint16_t icon = 0;
    uint8_t flags = 0;
    uint8_t argumentKind = 0;
    uint8_t value = 0;
    std::u16string name;
    std::u16string label;
    std::u16string estimate;
    std::u16string extraText;
    uint8_t extra = 0;
    uint16_t number = 0;
};
