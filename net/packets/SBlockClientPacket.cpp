/*
 * Reads the release byte before the block byte and describes both in that order.
 */
#include "net/packets/SBlockClientPacket.h"

DEFINE_PACKET(SBlockClientPacket, SPacket)

void SBlockClientPacket::DecodeBody() {
    release = GetU8();
    block = GetU8();
}

void SBlockClientPacket::DescribeBody(DescribeLine& line) const {
    line.Number(release);
    line.Number(block);
}
