// The player's chat line.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CSayPacket : public CPacket {
public:
    DECLARE_PACKET(CSayPacket, 14)

    CSayPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // Sent ahead of the text; its value does not alter how the text is encoded.
    uint8_t kind = 0;
    std::u16string text;
};
