// Opens the web board at a page.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SWebBoardPacket : public SPacket {
public:
    DECLARE_PACKET(SWebBoardPacket, 97)

    SWebBoardPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t result = 0;
    // DecodeBody reads this string before the page and stores the two apart; nothing in this class
    // joins them.
    std::u16string base;
    std::u16string page;
};
