// The player's status values in optional blocks chosen by the flag byte (0x40 maxima and
// abilities, 0x20 current points, 0x10 experience, 0x08 a text block); bits 7, 1 and 0 are
// switches. Current points are kept at most at the maxima the same message brings.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SStatusPacket : public SPacket {
public:
    DECLARE_PACKET(SStatusPacket, 8)

    SStatusPacket() : SPacket(kType) {}
    static constexpr uint8_t kSwitch7 = 0x80;
    static constexpr uint8_t kMaxima = 0x40;
    static constexpr uint8_t kPoints = 0x20;
    static constexpr uint8_t kExperience = 0x10;
    static constexpr uint8_t kText = 0x08;
    static constexpr uint8_t kSwitch1 = 0x02;
    static constexpr uint8_t kSwitch0 = 0x01;

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;
    bool Has(uint8_t block) const { return (flags & block) != 0; }

    uint8_t flags = 0;
    // 0x40.
    uint8_t level = 0;
    uint32_t maxHit = 0;
    uint32_t maxMana = 0;
    uint32_t maxStamina = 0;
    uint16_t words1[2] = {};
    uint8_t bytes1[2] = {};
    uint16_t words2[2] = {};
    uint8_t abilities[6] = {};
    uint32_t number = 0;
    // Eight 2-bit grades.
    uint16_t grades = 0;
    uint8_t bytes2[5] = {};
    // 0x20.
    uint32_t hit = 0;
    uint32_t mana = 0;
    uint32_t stamina = 0;
    // 0x10.
    uint32_t experience = 0;
    uint16_t experienceWord = 0;
    uint32_t experienceNext = 0;
    // 0x08.
    uint8_t textBytes[5] = {};
    std::u16string text;
};
