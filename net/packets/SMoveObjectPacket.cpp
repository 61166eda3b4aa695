/*
 * Reads an object id, a 16-bit x and y, a direction and a step kind, 10 bytes in all, and
 * describes them.
 */
#include "net/packets/SMoveObjectPacket.h"

DEFINE_PACKET(SMoveObjectPacket, SPacket)

void SMoveObjectPacket::DecodeBody() {
    objectId = GetU32();
    x = GetU16();
    y = GetU16();
    direction = GetU8();
    stepKind = GetU8();
}

void SMoveObjectPacket::DescribeBody(DescribeLine& line) const {
    line.Number(objectId);
    line.Number(x);
    line.Number(y);
    line.Number(direction);
    line.Number(stepKind);
}
