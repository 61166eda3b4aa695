/*
 * Decodes and describes merchant messages. The sub-type picks a list of wares, a list of cell
 * numbers, or a short result of one value with or without a count. Both lists start with a
 * one-byte count, which is checked against the entry size before entries are read.
 */
#include "net/packets/STradePacket.h"

DEFINE_PACKET(STradePacket, SPacket)

namespace {
// The terms follow the fields of a ware in reading order, with one length byte for each empty
// string. They add up to 16, so a list of 10 wares needs at least 160 bytes. A new field in the
// loop needs its term here.
constexpr uint32_t kSmallestWare = 1 + 2 + 3 + 1 + 1 + 1 + 1 + 4 + 2;
}  // namespace

void STradePacket::DecodeBody() {
    subType = GetU8();
    if (subType == kList) {
        const uint8_t n = GetU8();
        if (!packetparts::RoomFor(*this, n, kSmallestWare)) return;
        wares.reserve(n);
        for (uint8_t i = 0; i < n && IsOk(); ++i) {
            Ware w;
            w.cell = GetU8();
            w.icon = GetU16();
            w.colour.Read(*this);
            w.colourType = GetU8();
            w.name = ReadString8();
            w.helpKey = ReadString8();
            w.known = GetU8();
            w.price = GetU32();
            w.count = GetU16();
            wares.push_back(std::move(w));
        }
    } else if (subType == kCells) {
        const uint8_t n = GetU8();
        if (!packetparts::RoomFor(*this, n, 1)) return;
        for (uint8_t i = 0; i < n && IsOk(); ++i) cells.push_back(GetU8());
    } else if (subType == 2) {
        // Sub-types other than 0 to 3 are accepted with nothing further read.
        value = GetU8();
        count = GetU16();
    } else if (subType == 3) {
        value = GetU8();
    }
}

void STradePacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == kList) {
        line.Number(static_cast<uint32_t>(wares.size()));
        for (const Ware& w : wares) {
            line.Number(w.cell);
            line.Number(w.icon);
            w.colour.Describe(line);
            line.Number(w.colourType);
            line.Text(w.name);
            line.Text(w.helpKey);
            line.Number(w.known);
            line.Number(w.price);
            line.Number(w.count);
        }
    } else if (subType == kCells) {
        line.Number(static_cast<uint32_t>(cells.size()));
        for (uint8_t c : cells) line.Number(c);
    } else if (subType == 2) {
        line.Number(value);
        line.Number(count);
    } else if (subType == 3) {
        line.Number(value);
    }
}
