// Script requests and a running script's answers: ask for a text (0), answer (1), ended (2),
// make the server announce its scripts (3). Any other sub-type fails the encoding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class CScriptPacket : public CPacket {
public:
    DECLARE_PACKET(CScriptPacket, 108)

    CScriptPacket() : CPacket(kType) {}
    static constexpr uint8_t kAsk = 0;
    static constexpr uint8_t kAnswer = 1;
    static constexpr uint8_t kEnded = 2;
    static constexpr uint8_t kAnnounce = 3;

    struct Pair {
        std::u16string key;
        std::u16string value;
    };

    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = kAnnounce;
    std::u16string name;
    uint32_t scriptId = 0;
    std::vector<Pair> pairs;
};
