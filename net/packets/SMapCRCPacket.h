// Map-data check: the server asks for the checksums (1), accepted them (2) or found a mismatch (3).
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SMapCRCPacket : public SPacket {
public:
    DECLARE_PACKET(SMapCRCPacket, 20)

    SMapCRCPacket() : SPacket(kType) {}
    static constexpr uint8_t kAsk = 1;
    static constexpr uint8_t kAccepted = 2;
    static constexpr uint8_t kMismatch = 3;
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = 0;
};
