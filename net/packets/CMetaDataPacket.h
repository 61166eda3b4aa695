// Server-metadata requests: announce the list (3), or one blob by name (2).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class CMetaDataPacket : public CPacket {
public:
    DECLARE_PACKET(CMetaDataPacket, 15)

    CMetaDataPacket() : CPacket(kType) {}
    static constexpr uint8_t kAnnounce = 3;
    static constexpr uint8_t kRequest = 2;

    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = kAnnounce;
    // For every sub-type but kAnnounce.
    uint8_t value = 0;
    std::u16string name;
};
