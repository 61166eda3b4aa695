/*
 * Decodes a backpack message whose length depends on subType: open ends after the slot, empty
 * after the cell, and fill goes on to a full item. DescribeBody stops at the same points.
 */
#include "net/packets/SBackPackPacket.h"

DEFINE_PACKET(SBackPackPacket, SPacket)

void SBackPackPacket::DecodeBody() {
    subType = GetU8();
    // Values above 2 end the body here without failing the decode.
    if (subType > kEmpty) return;
    slot = GetU8();
    if (subType == kOpen) return;
    cell = GetU8();
    if (subType == kEmpty) return;
    icon = GetU16();
    colour.Read(*this);
    colourType = GetU8();
    a = GetU8();
    name = ReadString8();
    helpText = ReadString8();
    value = GetU8();
    count.Read(*this);
}

void SBackPackPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType > kEmpty) return;
    line.Number(slot);
    if (subType == kOpen) return;
    line.Number(cell);
    if (subType == kEmpty) return;
    line.Number(icon);
    colour.Describe(line);
    line.Number(colourType);
    line.Number(a);
    line.Text(name);
    line.Text(helpText);
    line.Number(value);
    count.Describe(line);
}
