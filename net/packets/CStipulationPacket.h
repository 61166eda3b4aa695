// Asks for the terms-of-use text of the chosen server; no body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class CStipulationPacket : public CPacket {
public:
    DECLARE_PACKET(CStipulationPacket, 75)

    CStipulationPacket() : CPacket(kType) {}

};
