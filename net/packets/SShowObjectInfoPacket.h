// Short information shown over an object.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// Carries an object id and three bytes that are stored unchecked; no value of kind alters which
// fields are read or described.
class SShowObjectInfoPacket : public SPacket {
public:
    DECLARE_PACKET(SShowObjectInfoPacket, 60)

    SShowObjectInfoPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t objectId = 0;
    uint8_t kind = 0;
    uint8_t gauge = 0;
    uint8_t gaugeChoice = 0;
};
