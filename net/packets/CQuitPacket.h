// The player leaves the game; no body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class CQuitPacket : public CPacket {
public:
    DECLARE_PACKET(CQuitPacket, 11)

    CQuitPacket() : CPacket(kType) {}

};
