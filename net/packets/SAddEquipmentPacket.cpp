/*
 * Decodes an equipment item in a fixed field order and describes it the same way. The colour takes
 * its three bytes from this packet's own decoder, between icon and colourType.
 */
#include "net/packets/SAddEquipmentPacket.h"

DEFINE_PACKET(SAddEquipmentPacket, SPacket)

void SAddEquipmentPacket::DecodeBody() {
    slot = GetU8();
    icon = GetU16();
    colour.Read(*this);
    colourType = GetU8();
    name = ReadString8();
    helpText = ReadString8();
    value = GetU8();
    extra = GetU8();
}

void SAddEquipmentPacket::DescribeBody(DescribeLine& line) const {
    line.Number(slot);
    line.Number(icon);
    colour.Describe(line);
    line.Number(colourType);
    line.Text(name);
    line.Text(helpText);
    line.Number(value);
    line.Number(extra);
}
