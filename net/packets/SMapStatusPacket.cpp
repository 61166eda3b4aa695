/*
 * Reads two bytes in a fixed order and describes them in that order.
 */
#include "net/packets/SMapStatusPacket.h"

DEFINE_PACKET(SMapStatusPacket, SPacket)

void SMapStatusPacket::DecodeBody() {
    first = GetU8();
    second = GetU8();
}

void SMapStatusPacket::DescribeBody(DescribeLine& line) const {
    line.Number(first);
    line.Number(second);
}
