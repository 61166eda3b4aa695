// Changes an account's password.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

// Holds all three texts as UTF-16; their order in the body is set by EncodeBody, not by the order
// of these fields.
class CChangePasswordPacket : public CPacket {
public:
    DECLARE_PACKET(CChangePasswordPacket, 38)

    CChangePasswordPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    std::u16string userId;
    std::u16string oldPassword;
    std::u16string newPassword;
};
