// Wears the item of an inventory slot.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CWearPacket : public CPacket {
public:
    DECLARE_PACKET(CWearPacket, 30)

    CWearPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t slot = 0;
};
