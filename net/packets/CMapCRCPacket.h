// The client's checksum of a map's data.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CMapCRCPacket : public CPacket {
public:
    DECLARE_PACKET(CMapCRCPacket, 53)

    CMapCRCPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint16_t mapNumber = 0;
    uint16_t checksum = 0;
};
