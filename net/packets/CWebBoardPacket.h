// Asks for the web board.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// A client message with a one-byte body; value goes out as 0 unless the sender sets it first.
class CWebBoardPacket : public CPacket {
public:
    DECLARE_PACKET(CWebBoardPacket, 114)

    CWebBoardPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t value = 0;
};
