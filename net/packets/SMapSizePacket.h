// The map to load, with its two switches.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SMapSizePacket : public SPacket {
public:
    DECLARE_PACKET(SMapSizePacket, 21)

    SMapSizePacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;
    // Tests bit 0 of flags, and SecondSwitch bit 1: flags 3 turns both on, flags 2 only the
    // second.
    bool FirstSwitch() const { return (flags & 1) != 0; }
    bool SecondSwitch() const { return (flags & 2) != 0; }

    uint16_t mapNumber = 0;
    // Filled by the decode like the other fields; neither switch depends on it.
    uint16_t unused1 = 0;
    uint16_t unused2 = 0;
    uint8_t flags = 0;
    uint8_t value = 0;
    std::u16string name;
};
