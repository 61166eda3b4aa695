// An object turned.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// Pairs an object's id with its direction, both stored as received and 0 until the body is
// decoded.
class SChangeDirectionPacket : public SPacket {
public:
    DECLARE_PACKET(SChangeDirectionPacket, 17)

    SChangeDirectionPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t objectId = 0;
    uint8_t direction = 0;
};
