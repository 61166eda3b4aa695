/*
 * Writes direction, step number and move kind as three bytes, described in that order.
 */
#include "net/packets/CMovePacket.h"

DEFINE_PACKET(CMovePacket, CPacket)

void CMovePacket::EncodeBody() {
    PutU8(direction);
    PutU8(step);
    PutU8(kind);
}

void CMovePacket::DescribeBody(DescribeLine& line) const {
    line.Number(direction);
    line.Number(step);
    line.Number(kind);
}
