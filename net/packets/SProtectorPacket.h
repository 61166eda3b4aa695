// Protector companion data.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// Holds the fields of both layouts side by side; subType tells which set was read, and in a fresh
// object the other set keeps its zero or empty defaults.
class SProtectorPacket : public SPacket {
public:
    DECLARE_PACKET(SProtectorPacket, 113)

    SProtectorPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = 0;
    uint8_t behaviour = 0;
    uint16_t options = 0;
    uint8_t number = 0;
    uint32_t protectorId = 0;
    std::u16string name;
    uint32_t life = 0;
    uint32_t maxLife = 0;
    uint32_t value = 0;
    uint8_t extra = 0;
};
