// A system message.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SMessagePacket : public SPacket {
public:
    DECLARE_PACKET(SMessagePacket, 10)

    SMessagePacket() : SPacket(kType) {}
    // The same limit that DecodeBody passes to ReadString16 as a plain number, so the two must be
    // changed together.
    static constexpr int32_t kMaxText = 29999;
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t kind = 0;
    std::u16string text;
};
