// Friend, guild and user list requests; names go out with at most 30 characters.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class CMemberListPacket : public CPacket {
public:
    DECLARE_PACKET(CMemberListPacket, 18)

    CMemberListPacket() : CPacket(kType) {}
    static constexpr uint32_t kMaxName = 30;
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = 0;
    uint8_t value = 0;
    uint8_t operation = 0;
    std::u16string firstName;
    std::u16string secondName;
    uint8_t secondValue = 0;
};
