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
    // How the action is aimed (argument kinds), bit 0 keeps it unspoken, 1 makes it hostile.
    uint8_t targetKind = 0;
    uint8_t quiet = 0;
    uint8_t hostile = 0;
    std::u16string name;
    // Said aloud when the action is used.
    std::u16string spokenText;
    std::u16string thirdText;
    // Names the action's help text in the server's metadata.
    std::u16string helpKey;
    uint8_t valueC = 0;
    // Milliseconds.
    uint16_t castTime = 0;
};
