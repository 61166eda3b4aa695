// A block of bytes with a u16 length, at most 30000 (a longer block fails the decode).
#pragma once

#include <cstdint>
#include <vector>

#include "net/Packet.h"

class SBouncePacket : public SPacket {
public:
    DECLARE_PACKET(SBouncePacket, 75)

    SBouncePacket() : SPacket(kType) {}
    static constexpr uint32_t kMaxBytes = 30000;

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    std::vector<uint8_t> bytes;
};
