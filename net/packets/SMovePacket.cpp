/*
 * Reads a 16-bit x and y and a result byte, and describes them.
 */
#include "net/packets/SMovePacket.h"

DEFINE_PACKET(SMovePacket, SPacket)

void SMovePacket::DecodeBody() {
    x = GetU16();
    y = GetU16();
    result = GetU8();
}

void SMovePacket::DescribeBody(DescribeLine& line) const {
    line.Number(x);
    line.Number(y);
    line.Number(result);
}
