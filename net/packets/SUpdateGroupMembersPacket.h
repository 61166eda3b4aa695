// A change of a group member: joined or changed (0, with its name, at most the user-id length of
// the language), or a value (3).
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

class SUpdateGroupMembersPacket : public SPacket {
public:
    DECLARE_PACKET(SUpdateGroupMembersPacket, 58)

    SUpdateGroupMembersPacket() : SPacket(kType) {}
    static constexpr uint8_t kJoined = 0;
    static constexpr uint8_t kValue = 3;

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = 0;
    uint32_t memberId = 0;
    uint16_t number = 0;
    uint8_t value = 0;
    std::u16string name;
};
