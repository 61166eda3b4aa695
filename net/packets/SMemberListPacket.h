// Friend (0), guild (1) and user (2) lists and their changes; names hold at most 30 characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class SMemberListPacket : public SPacket {
public:
    DECLARE_PACKET(SMemberListPacket, 108)

    SMemberListPacket() : SPacket(kType) {}
    static constexpr int32_t kMaxName = 30;

    struct Member {
        std::u16string name;
        // The online state, or for the user list its number.
        uint8_t state = 0;
        // The user list's job.
        uint8_t job = 0;
    };

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = 0;
    uint8_t operation = 0;
    uint8_t value = 0;
    // Guild operations 1 to 3.
    std::u16string name;
    std::vector<Member> members;

private:
    // Which form the message has: a list of names with states (1), with two values (2), a name
    // (3), a value (4), or nothing (0).
    int Form() const;
    void ReadMembers(bool withJob);
};
