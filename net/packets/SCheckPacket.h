// The result of a login, a password change or an account creation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class SCheckPacket : public SPacket {
public:
    DECLARE_PACKET(SCheckPacket, 2)

    SCheckPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // 0: success.
    uint8_t code = 0;
    std::u16string message;
};
