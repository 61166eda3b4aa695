// An effect between two objects or places (flag bit 0: the first target is a place, bit 1: the
// second).
#pragma once

#include <cstdint>

#include "net/Packet.h"
#include "net/packets/SDamageEffectPacket.h"

class SEffectPacket : public SPacket {
public:
    DECLARE_PACKET(SEffectPacket, 41)

    SEffectPacket() : SPacket(kType) {}
    static constexpr uint8_t kFirstPlace = 1u << 0;
    static constexpr uint8_t kSecondPlace = 1u << 1;

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    SDamageEffectPacket::Target first;
    SDamageEffectPacket::Target second;
    uint16_t effect = 0;
    uint16_t value = 0;
    uint8_t flags = 0;
};
