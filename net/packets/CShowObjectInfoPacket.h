// Asks for the short information of an object.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CShowObjectInfoPacket : public CPacket {
public:
    DECLARE_PACKET(CShowObjectInfoPacket, 68)

    CShowObjectInfoPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t objectId = 0;
};
