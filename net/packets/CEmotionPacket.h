// An emotion of the own character: the second value when the flag is set, else the first.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CEmotionPacket : public CPacket {
public:
    DECLARE_PACKET(CEmotionPacket, 29)

    CEmotionPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t flag = 0;
    uint8_t first = 0;
    uint8_t second = 0;
    uint32_t value = 0;
};
