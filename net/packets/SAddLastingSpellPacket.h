// A lasting spell starts on the player.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// Holds one lasting spell as plain fields. Both remaining and duration are stored as received;
// nothing here counts remaining down or compares the two.
class SAddLastingSpellPacket : public SPacket {
public:
    DECLARE_PACKET(SAddLastingSpellPacket, 44)

    SAddLastingSpellPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t id = 0;
    uint8_t kind = 0;
    uint16_t icon = 0;
    uint8_t value = 0;
    std::u16string name;
    uint8_t extra = 0;
    uint32_t remaining = 0;
    uint32_t duration = 0;
};
