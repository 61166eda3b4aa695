// Logs in with an account.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class CLoginPacket : public CPacket {
public:
    DECLARE_PACKET(CLoginPacket, 3)

    CLoginPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    std::u16string userId;
    // Encoded right after userId; DescribeBody does not pass this text to the line, and a new
    // description must keep it out too.
    std::u16string password;
};
