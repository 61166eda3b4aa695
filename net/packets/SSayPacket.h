// A chat line of a speaker.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// Carries one spoken text with its speaker's id; the kind is kept as received, with no range
// check.
class SSayPacket : public SPacket {
public:
    DECLARE_PACKET(SSayPacket, 13)

    SSayPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t kind = 0;
    uint32_t speakerId = 0;
    std::u16string text;
};
