// A walk along a path of at most 11 directions; more fails the encoding, so it is not sent.
#pragma once

#include "net/Packet.h"
#include "net/packets/PacketParts.h"

class CMovePathPacket : public CPacket {
public:
    DECLARE_PACKET(CMovePathPacket, 84)

    CMovePathPacket() : CPacket(kType) {}
    void EncodeBody() override { path.Write(*this); }
    void DescribeBody(DescribeLine& line) const override { path.Describe(line); }

    packetparts::Path path;
};
