// The player's answer to a merchant conversation step. The answer's kind is not sent (the server
// knows which step it asked) but chooses the fields: 1, 2, 4, 6, 7 one text; 3 two texts; 5, 8,
// 9 one byte; any other kind nothing.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CMerchantPacket : public CPacket {
public:
    DECLARE_PACKET(CMerchantPacket, 57)

    CMerchantPacket() : CPacket(kType) {}
    // How many texts (0..2) and bytes (0..1) a kind of answer carries.
    static int TextCount(uint8_t kind);
    static bool HasByte(uint8_t kind);

    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t kind = 0xFF;
    uint8_t context = 0;
    uint32_t number = 0;
    uint16_t value = 0;
    std::u16string firstText;
    std::u16string secondText;
    uint8_t answer = 0;
};
