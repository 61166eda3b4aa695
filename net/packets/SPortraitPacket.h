// An empty notice.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// Has no fields and reads nothing, so its arrival is the whole message.
class SPortraitPacket : public SPacket {
public:
    DECLARE_PACKET(SPortraitPacket, 73)

    SPortraitPacket() : SPacket(kType) {}
    void DecodeBody() override {}
};
