// Dialog scripts: run one (0), its text (1), stop it (2), clear the cache (3), announce scripts
// to fetch in advance (4). Sub-types 3 and 4 carry no script name; others fail the decode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class SScriptPacket : public SPacket {
public:
    DECLARE_PACKET(SScriptPacket, 68)

    SScriptPacket() : SPacket(kType) {}
    static constexpr uint8_t kRun = 0;
    static constexpr uint8_t kText = 1;
    static constexpr uint8_t kStop = 2;
    static constexpr uint8_t kClear = 3;
    static constexpr uint8_t kAnnounce = 4;
    static constexpr uint32_t kMaxText = 1048576;

    struct Script {
        std::u16string name;
        uint32_t crc = 0;
    };
    struct Pair {
        std::u16string key;
        std::u16string value;
    };

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = 0;
    std::u16string name;
    uint32_t scriptId = 0;
    uint32_t crc = 0;
    // Sub-type 0: the included scripts; 4: the announced ones.
    std::vector<Script> scripts;
    std::vector<Pair> pairs;
    // Sub-type 1, converted from the language's code page.
    std::u16string text;

private:
    void ReadScripts(uint32_t n);
};
