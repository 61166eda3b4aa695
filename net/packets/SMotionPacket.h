// An object plays a motion.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SMotionPacket : public SPacket {
public:
    DECLARE_PACKET(SMotionPacket, 26)

    SMotionPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t objectId = 0;
    uint8_t motion = 0;
    // Sits between two single-byte fields in the body; reading it as one byte would put value one
    // byte off.
    uint16_t speed = 0;
    uint8_t value = 0;
};
