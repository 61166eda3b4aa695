// A one-byte request.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CGuidePacket : public CPacket {
public:
    DECLARE_PACKET(CGuidePacket, 22)

    CGuidePacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // The whole body; the class gives the number no meaning, so the sender chooses it.
    uint8_t value = 0;
};
