// Requests of the protector companion dialog.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CProtectorPacket : public CPacket {
public:
    DECLARE_PACKET(CProtectorPacket, 113)

    CProtectorPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // Decides the field after protectorId: behaviour for 0, targetId for 3, command for 4, and no
    // further field for any other value.
    uint8_t subType = 0;
    uint32_t protectorId = 0;
    uint8_t behaviour = 0;
    uint32_t targetId = 0;
    uint8_t command = 0;
};
