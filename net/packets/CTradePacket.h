// Buy (0, 3), sell (130) and other requests to a merchant. Sub-types 0 and 3 write the buy list,
// 130 the sell list; a list over 255 entries fails the encoding.
#pragma once

#include <cstdint>
#include <vector>

#include "net/Packet.h"

class CTradePacket : public CPacket {
public:
    DECLARE_PACKET(CTradePacket, 23)

    CTradePacket() : CPacket(kType) {}
    static constexpr uint8_t kBuy = 0;
    static constexpr uint8_t kBuyCounts = 3;
    static constexpr uint8_t kObject = 128;
    static constexpr uint8_t kSell = 130;

    struct BuyEntry {
        uint8_t index = 0;
        uint16_t count = 0;
        uint32_t price = 0;
    };
    struct SellEntry {
        uint8_t slot = 0;
        uint16_t count = 0;
    };

    void AddItem(uint8_t index, uint16_t count, uint32_t price) { buys.push_back({index, count, price}); }
    void AddSlot(uint8_t slot, uint16_t count) { sells.push_back({slot, count}); }

    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t subType = 0;
    // Sub-type 128.
    uint32_t value = 0;
    std::vector<BuyEntry> buys;
    std::vector<SellEntry> sells;
};
