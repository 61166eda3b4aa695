// Invites a named player into the group.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CGroupPacket : public CPacket {
public:
    DECLARE_PACKET(CGroupPacket, 46)

    CGroupPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    std::u16string name;
};
