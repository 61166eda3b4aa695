// Plays a sound effect; kind 1 carries an extra value before the sound number.
#pragma once

#include <cstdint>

#include "net/Packet.h"

class SPlaySoundPacket : public SPacket {
public:
    DECLARE_PACKET(SPlaySoundPacket, 25)

    SPlaySoundPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t kind = 0;
    uint8_t extra = 0;
    uint8_t sound = 0;
};
