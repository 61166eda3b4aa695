// Switches the crash reporter's mail mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class SBadGuyPacket : public SPacket {
public:
    DECLARE_PACKET(SBadGuyPacket, 74)

    SBadGuyPacket() : SPacket(kType) {}
    // A check value other than the shared constant fails the decode.
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // 1: the crash reporter mails its reports.
    uint8_t flag = 0;
    uint8_t second = 0;
    uint32_t check = 0;
};
