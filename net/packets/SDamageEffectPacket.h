// A hit with its damage and effect. Either target may be a place (flag bits 3 and 4): its high
// and low 16 bits are then the place's coordinates and its object id is 0.
#pragma once

#include <cstdint>

#include "net/Packet.h"

class SDamageEffectPacket : public SPacket {
public:
    DECLARE_PACKET(SDamageEffectPacket, 19)

    SDamageEffectPacket() : SPacket(kType) {}
    static constexpr uint8_t kDetail = 1u << 0;
    static constexpr uint8_t kFirstPlace = 1u << 3;
    static constexpr uint8_t kSecondPlace = 1u << 4;

    struct Target {
        uint32_t raw = 0;
        uint32_t id = 0;
        bool isPlace = false;
        uint16_t x = 0;
        uint16_t y = 0;

        void Set(uint32_t value, bool place);
    };

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    Target first;
    Target second;
    uint8_t motion = 0;
    uint16_t effect = 0;
    uint16_t speed = 0;
    uint8_t flags = 0;
    // The detail block (all 0 without flag bit 0).
    uint8_t detail1 = 0;
    uint16_t detail2 = 0;
    uint16_t detail3 = 0;
    uint16_t detail4 = 0;
    uint8_t life = 0;
    uint32_t detail6 = 0;
    uint32_t detail7 = 0;
    uint8_t last = 0;
};
