// The own character's name behind bytes the client passes over.
#pragma once

#include <string>

#include "net/Packet.h"

class SSelfLookPacket : public SPacket {
public:
    DECLARE_PACKET(SSelfLookPacket, 57)

    SSelfLookPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    std::u16string name;
};
