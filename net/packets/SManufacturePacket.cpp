/*
 * Decodes a manufacture result whose sub-type picks the fields: 0 has two bytes, 2 a whole item, 3
 * one byte, and for other values only the sub-type is read. DescribeBody repeats these branches in
 * the same order.
 */
#include "net/packets/SManufacturePacket.h"

DEFINE_PACKET(SManufacturePacket, SPacket)

void SManufacturePacket::DecodeBody() {
    subType = GetU8();
    if (subType == 0) {
        first = GetU8();
        second = GetU8();
    } else if (subType == kItem) {
        first = GetU8();
        icon = GetU16();
        colour.Read(*this);
        colourType = GetU8();
        name = ReadString8();
        helpText = ReadString8();
        value = GetU8();
        // Like colour, count reads itself from this packet, so its place after value is part of
        // the layout.
        count.Read(*this);
    } else if (subType == 3) {
        first = GetU8();
    }
}

void SManufacturePacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == 0) {
        line.Number(first);
        line.Number(second);
    } else if (subType == kItem) {
        line.Number(first);
        line.Number(icon);
        colour.Describe(line);
        line.Number(colourType);
        line.Text(name);
        line.Text(helpText);
        line.Number(value);
        count.Describe(line);
    } else if (subType == 3) {
        line.Number(first);
    }
}
