// A board post.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CBulletinPacket : public CPacket {
public:
    DECLARE_PACKET(CBulletinPacket, 59)

    CBulletinPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // Decides whether the fields below are sent: with any value but 6 they stay out of both body
    // and description.
    uint8_t subType = 0;
    uint16_t value = 0;
    std::u16string title;
    std::u16string author;
    std::u16string body;
};
