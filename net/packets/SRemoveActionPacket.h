// An action leaves the list.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// Identifies the action by page and index, one byte each; it carries them without changing any
// list itself.
class SRemoveActionPacket : public SPacket {
public:
    DECLARE_PACKET(SRemoveActionPacket, 99)

    SRemoveActionPacket() : SPacket(kType) {}
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t page = 0;
    uint8_t index = 0;
};
