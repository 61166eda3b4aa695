// An empty request.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// A client message with no fields, whose encode step writes no body bytes.
class CWhoPacket : public CPacket {
public:
    DECLARE_PACKET(CWhoPacket, 24)

    CWhoPacket() : CPacket(kType) {}
    void EncodeBody() override {}
};
