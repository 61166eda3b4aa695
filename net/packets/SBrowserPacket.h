// A club-service page (web address and message) or authorisation data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class SBrowserPacket : public SPacket {
public:
    DECLARE_PACKET(SBrowserPacket, 104)

    SBrowserPacket() : SPacket(kType) {}
    // Sub-type 3 (authorisation data) has no second text.
    static constexpr uint8_t kAuthorisation = 3;

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = 0;
    std::u16string first;
    std::u16string second;
};
