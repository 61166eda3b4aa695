// A walk along a path of at most 11 directions; more fails the encoding, so it is not sent.
#pragma once

#include <cstdint>
#include <vector>

#include "net/Packet.h"

class CMovePathPacket : public CPacket {
public:
    DECLARE_PACKET(CMovePathPacket, 84)

    CMovePathPacket() : CPacket(kType) {}
    static constexpr size_t kMaxSteps = 11;

    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint16_t startX = 0;
    uint16_t startY = 0;
    uint8_t startValue = 0;
    std::vector<uint8_t> directions;
    uint16_t endX = 0;
    uint16_t endY = 0;
    uint8_t endValue = 0;
};
