// One value of the user list.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SUserListPacket : public SPacket {
public:
    DECLARE_PACKET(SUserListPacket, 54)

    SUserListPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // Unsigned 16 bits, so it ranges from 0 to 65535; a newly constructed packet holds 0.
    uint16_t value = 0;
};
