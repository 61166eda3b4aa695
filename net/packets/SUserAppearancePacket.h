// A character's new appearance.
#pragma once

#include <cstdint>

#include "net/Packet.h"
#include "net/packets/PacketParts.h"

// Holds the id, leading bytes and appearance as the packet for a character coming into view does,
// but without position or name.
class SUserAppearancePacket : public SPacket {
public:
    DECLARE_PACKET(SUserAppearancePacket, 5)

    SUserAppearancePacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint32_t objectId = 0;
    uint8_t lead[3] = {};
    packetparts::Appearance look;
    uint8_t last = 0;
};
