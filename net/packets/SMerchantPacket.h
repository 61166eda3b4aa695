// One step of a merchant conversation: a text, then the choices, shop list or input of its
// sub-code. Only the sub-codes the table accepts decode (0 to 6 and 8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class SMerchantPacket : public SPacket {
public:
    DECLARE_PACKET(SMerchantPacket, 47)

    SMerchantPacket() : SPacket(kType) {}
    static constexpr int32_t kMaxText = 30000;
    static bool Accepts(uint8_t subCode);

    struct Choice {
        std::u16string text;
        uint16_t value = 0;
    };
    struct Ware {
        uint16_t icon = 0;
        uint32_t number = 0;
        std::u16string name;
        std::u16string description;
    };
    struct Entry {
        uint32_t number = 0;
        std::u16string text;
    };

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subCode = 0;
    uint8_t context = 0;
    uint32_t number = 0;
    uint8_t value1 = 0;
    uint16_t value2 = 0;
    uint8_t value3 = 0;
    std::u16string text;
    // Sub-codes 1, 3 and 4.
    std::u16string argument;
    // Sub-codes 2, 3, 4, 5, 6 and 8.
    uint16_t value = 0;
    std::vector<Choice> choices;
    std::vector<Ware> wares;
    std::vector<Entry> entries;
};
