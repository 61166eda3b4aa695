// An inventory slot becomes empty.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// Carries the slot number as received; decoding does not compare it with the size of any
// inventory.
class SRemoveInventoryPacket : public SPacket {
public:
    DECLARE_PACKET(SRemoveInventoryPacket, 16)

    SRemoveInventoryPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t slot = 0;
};
