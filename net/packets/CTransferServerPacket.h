// The hand-over ticket, the first message to the new server, sent in clear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class CTransferServerPacket : public CPacket {
public:
    DECLARE_PACKET(CTransferServerPacket, 16)

    CTransferServerPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // Sent without a count: the payload's length gives the ticket's.
    std::vector<uint8_t> ticket;
};
