// An equipment slot becomes empty.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// Carries the slot number as received, with no range check, so a user of it must check the bounds.
class SRemoveEquipmentPacket : public SPacket {
public:
    DECLARE_PACKET(SRemoveEquipmentPacket, 56)

    SRemoveEquipmentPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t slot = 0;
};
