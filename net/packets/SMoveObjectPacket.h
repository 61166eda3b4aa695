// Another object took a step.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SMoveObjectPacket : public SPacket {
public:
    DECLARE_PACKET(SMoveObjectPacket, 12)

    SMoveObjectPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t objectId = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    // Holds the byte as read, 0 to 255; the decode does not limit it or stepKind to a set of known
    // values.
    uint8_t direction = 0;
    uint8_t stepKind = 0;
};
