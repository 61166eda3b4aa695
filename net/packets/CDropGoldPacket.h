// Drops money.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CDropGoldPacket : public CPacket {
public:
    DECLARE_PACKET(CDropGoldPacket, 9)

    CDropGoldPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // Unsigned and sent whole, so amounts up to 4294967295 fit without being cut.
    uint32_t amount = 0;
};
