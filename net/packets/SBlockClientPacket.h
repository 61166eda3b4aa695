// Applies (release 0) or lifts (any other release value) a block on the own character.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SBlockClientPacket : public SPacket {
public:
    DECLARE_PACKET(SBlockClientPacket, 81)

    SBlockClientPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;
    bool Applies() const { return release == 0; }

    uint8_t release = 0;
    uint8_t block = 0;
};
