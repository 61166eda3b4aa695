// Gives up account creation; no body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class CCancelNewUserPacket : public CPacket {
public:
    DECLARE_PACKET(CCancelNewUserPacket, 21)

    CCancelNewUserPacket() : CPacket(kType) {}

};
