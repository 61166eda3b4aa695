/*
 * Decodes one exchange event: the sub-type byte comes first and picks the fields that follow.
 * Sub-type 0 has an id and a text, 1 to 5 start with the side byte, and for higher values nothing
 * more is read. DescribeBody takes the same branches, so it writes just the fields its sub-type
 * has.
 */
#include "net/packets/SExchangePacket.h"

DEFINE_PACKET(SExchangePacket, SPacket)

void SExchangePacket::DecodeBody() {
    subType = GetU8();
    if (subType == kStart) {
        id = GetU32();
        text = ReadString8();
        return;
    }
    if (subType > 5) return;
    side = GetU8();
    if (subType == kItem) {
        cell = GetU8();
        icon = GetU16();
        colour.Read(*this);
        colourType = GetU8();
        count = GetU16();
        text = ReadString8();
        helpKey = ReadString8();
        known = GetU8();
    } else if (subType == kMoney) {
        amount = GetU32();
    } else if (subType == 4 || subType == 5) {
        text = ReadString8();
    }
}

void SExchangePacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == kStart) {
        line.Number(id);
        line.Text(text);
        return;
    }
    // Matches the early return of DecodeBody: sub-type 6, for example, is described by its number
    // alone.
    if (subType > 5) return;
    line.Number(side);
    if (subType == kItem) {
        line.Number(cell);
        line.Number(icon);
        colour.Describe(line);
        line.Number(colourType);
        line.Number(count);
        line.Text(text);
        line.Text(helpKey);
        line.Number(known);
    } else if (subType == kMoney) {
        line.Number(amount);
    } else if (subType == 4 || subType == 5) {
        line.Text(text);
    }
}
