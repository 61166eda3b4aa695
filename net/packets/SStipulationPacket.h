// The checksum of the terms-of-use text, or the text itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class SStipulationPacket : public SPacket {
public:
    DECLARE_PACKET(SStipulationPacket, 96)

    SStipulationPacket() : SPacket(kType) {}
    static constexpr uint8_t kChecksum = 0;
    static constexpr uint8_t kText = 1;
    static constexpr uint32_t kMaxBlock = 1048576;
    static constexpr int32_t kMaxText = 65535;

    // Any other sub-type fails the decode.
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = 0;
    uint32_t crc = 0;
    std::u16string text;
};
