// Asks the server to send the surroundings again.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CRefreshPacket : public CPacket {
public:
    DECLARE_PACKET(CRefreshPacket, 56)

    CRefreshPacket() : CPacket(kType) {}
    void EncodeBody() override {}
};
