// An empty request for the own look.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CSelfLookPacket : public CPacket {
public:
    DECLARE_PACKET(CSelfLookPacket, 45)

    CSelfLookPacket() : CPacket(kType) {}
    void EncodeBody() override {}
};
