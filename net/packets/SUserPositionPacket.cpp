/*
 * Reads four 16-bit numbers in sequence and describes them in the same order; reordering the reads
 * would silently swap fields.
 */
#include "net/packets/SUserPositionPacket.h"

DEFINE_PACKET(SUserPositionPacket, SPacket)

void SUserPositionPacket::DecodeBody() {
    x = GetU16();
    y = GetU16();
    column = GetU16();
    row = GetU16();
}

void SUserPositionPacket::DescribeBody(DescribeLine& line) const {
    line.Number(x);
    line.Number(y);
    line.Number(column);
    line.Number(row);
}
