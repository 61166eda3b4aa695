// An object leaves the view.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// Carries a single object id in spite of the plural name; several departures take one packet each.
class SRemoveObjectsPacket : public SPacket {
public:
    DECLARE_PACKET(SRemoveObjectsPacket, 14)

    SRemoveObjectsPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t objectId = 0;
};
