// The server finished the requested action.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SUseActionEndPacket : public SPacket {
public:
    DECLARE_PACKET(SUseActionEndPacket, 18)

    SUseActionEndPacket() : SPacket(kType) {}
    void DecodeBody() override {}
};
