#include "net/packets/SAddActionPacket.h"

DEFINE_PACKET(SAddActionPacket, SPacket)

void SAddActionPacket::DecodeBody() {
    page = GetU8();
    index = GetU8();
    icon = GetU16();
    flags = GetU8();
    argumentKind = GetU8();
    value = GetU8();
    name = ReadString8();
    label = ReadString8();
    estimate = ReadString8();
    extraText = ReadString8();
    extra = GetU8();
    number = GetU16();
}

void SAddActionPacket::DescribeBody(DescribeLine& line) const {
    line.Number(page);
    line.Number(index);
    line.Number(icon);
    line.Number(flags);
    line.Number(argumentKind);
    line.Number(value);
    line.Text(name);
    line.Text(label);
    line.Text(estimate);
    line.Text(extraText);
    line.Number(extra);
    line.Number(number);
}
