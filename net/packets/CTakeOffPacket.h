// Takes off equipment.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CTakeOffPacket : public CPacket {
public:
    DECLARE_PACKET(CTakeOffPacket, 31)

    CTakeOffPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // All three bytes are sent whatever their values, so the body keeps a fixed length of three.
    uint8_t first = 0;
    uint8_t second = 0;
    uint8_t third = 0;
};
