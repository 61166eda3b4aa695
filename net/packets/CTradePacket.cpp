/*
 * Encodes a merchant request as a sub-type byte followed by a buy list, a single u32 or a sell
 * list; a sub-type outside the four named ones sends only its byte. The description follows the
 * same branches and order.
 */
#include "net/packets/CTradePacket.h"

DEFINE_PACKET(CTradePacket, CPacket)

void CTradePacket::EncodeBody() {
    PutU8(subType);
    if (subType == kBuy || subType == kBuyCounts) {
        // The count is a single byte, so 256 entries would be written as 0.
        if (buys.size() > 255) return Fail();
        PutU8(static_cast<uint8_t>(buys.size()));
        for (const BuyEntry& e : buys) {
            PutU8(e.index);
            // Only kBuy carries the price, so an entry takes 1 + 4 + 2 = 7 bytes there and 3 for
            // kBuyCounts.
            if (subType == kBuy) PutU32(e.price);
            PutU16(e.count);
        }
    } else if (subType == kObject) {
        PutU32(value);
    } else if (subType == kSell) {
        if (sells.size() > 255) return Fail();
        PutU8(static_cast<uint8_t>(sells.size()));
        for (const SellEntry& e : sells) {
            PutU8(e.slot);
            PutU16(e.count);
        }
    }
}

void CTradePacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == kBuy || subType == kBuyCounts) {
        line.Number(static_cast<uint32_t>(buys.size()));
        for (const BuyEntry& e : buys) {
            line.Number(e.index);
            if (subType == kBuy) line.Number(e.price);
            line.Number(e.count);
        }
    } else if (subType == kObject) {
        line.Number(value);
    } else if (subType == kSell) {
        line.Number(static_cast<uint32_t>(sells.size()));
        for (const SellEntry& e : sells) {
            line.Number(e.slot);
            line.Number(e.count);
        }
    }
}
