// One step of the own character; its sender keeps the step number (0..127, wrapping).
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CMovePacket : public CPacket {
public:
    DECLARE_PACKET(CMovePacket, 51)

    CMovePacket() : CPacket(kType) {}
    // Bit 7 of the move kind marks a flagged step.
    static constexpr uint8_t kFlagged = 0x80;
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t direction = 0;
    uint8_t step = 0;
    uint8_t kind = 0;
};
