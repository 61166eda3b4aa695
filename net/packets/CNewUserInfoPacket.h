// The new character's choices, completing an account.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class CNewUserInfoPacket : public CPacket {
public:
    DECLARE_PACKET(CNewUserInfoPacket, 4)

    CNewUserInfoPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t firstChoice = 0;
    uint8_t secondChoice = 0;
    // The three bytes of the chosen palette entry.
    uint8_t colour[3] = {0, 0, 0};
};
