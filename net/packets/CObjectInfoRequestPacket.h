// Asks for detailed information about an object.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CObjectInfoRequestPacket : public CPacket {
public:
    DECLARE_PACKET(CObjectInfoRequestPacket, 67)

    CObjectInfoRequestPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t kind = 0;
    uint32_t objectId = 0;
    // Goes last, after the id; kind and what are sent as given and do not change the layout.
    uint8_t what = 0;
};
