// Picks up a ground object.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CGetPacket : public CPacket {
public:
    DECLARE_PACKET(CGetPacket, 7)

    CGetPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // The only body field, sent as a u32; it stays 0 unless the sender sets it.
    uint32_t objectId = 0;
};
