// A crash log of an earlier run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class CExceptionPacket : public CPacket {
public:
    DECLARE_PACKET(CExceptionPacket, 66)

    CExceptionPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t kind = 0;
    // Sent with PutString16, unlike the PutString8 of the chat and login packets, and placed after
    // kind on the wire.
    std::u16string text;
};
