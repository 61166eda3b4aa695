// Asks for an object the client does not know.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CPutRequestPacket : public CPacket {
public:
    DECLARE_PACKET(CPutRequestPacket, 12)

    CPutRequestPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t objectId = 0;
};
