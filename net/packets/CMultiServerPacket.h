// The client's server list is current (with the chosen server), or a request for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class CMultiServerPacket : public CPacket {
public:
    DECLARE_PACKET(CMultiServerPacket, 87)

    CMultiServerPacket() : CPacket(kType) {}
    static constexpr uint8_t kCurrent = 0;
    static constexpr uint8_t kSendList = 1;

    // Any sub-type but the two fails the encoding, so the message is not sent.
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = kSendList;
    // kCurrent: the chosen or start-up server.
    uint8_t serverId = 0;
};
