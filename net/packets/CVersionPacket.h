// The first message on every connection, sent in clear: the client's version and region.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class CVersionPacket : public CPacket {
public:
    DECLARE_PACKET(CVersionPacket, 0)

    CVersionPacket() : CPacket(kType) { SetForThisClient(); }
    // The running client: its version number and the region letter of its language.
    void SetForThisClient();
    void Set(uint16_t version, int languageIndex);
    static uint8_t RegionLetter(int languageIndex);

    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint16_t version = 0;
    uint8_t region = 'K';
};
