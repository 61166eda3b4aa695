// The own character turned (direction 0..7).
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CChangeDirPacket : public CPacket {
public:
    DECLARE_PACKET(CChangeDirPacket, 17)

    CChangeDirPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // The sender keeps the 0..7 range; EncodeBody writes the byte as it stands.
    uint8_t direction = 0;
};
