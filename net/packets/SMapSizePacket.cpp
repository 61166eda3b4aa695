/*
 * Reads the fields in a fixed order. The two unused words are read and described too, since flags
 * comes right after them.
 */
#include "net/packets/SMapSizePacket.h"

DEFINE_PACKET(SMapSizePacket, SPacket)

void SMapSizePacket::DecodeBody() {
    mapNumber = GetU16();
    unused1 = GetU16();
    unused2 = GetU16();
    flags = GetU8();
    value = GetU8();
    name = ReadString8();
}

void SMapSizePacket::DescribeBody(DescribeLine& line) const {
    line.Number(mapNumber);
    line.Number(unused1);
    line.Number(unused2);
    line.Number(flags);
    line.Number(value);
    line.Text(name);
}
