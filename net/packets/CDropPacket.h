// Drops items of an inventory slot.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CDropPacket : public CPacket {
public:
    DECLARE_PACKET(CDropPacket, 8)

    CDropPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t slot = 0;
    // One byte, so a single message can name at most 255; it starts at 0 and the sender sets it.
    uint8_t count = 0;
};
