// An object walks along a path of at most 11 directions; a longer path fails the decode.
#pragma once

#include <cstdint>
#include <vector>

#include "net/Packet.h"

class SMovePathPacket : public SPacket {
public:
    DECLARE_PACKET(SMovePathPacket, 100)

    SMovePathPacket() : SPacket(kType) {}
    static constexpr uint8_t kMaxSteps = 11;

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t objectId = 0;
    uint16_t startX = 0;
    uint16_t startY = 0;
    uint8_t startValue = 0;
    std::vector<uint8_t> directions;
    uint16_t endX = 0;
    uint16_t endY = 0;
    uint8_t endValue = 0;
};
