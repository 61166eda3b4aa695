/*
 * Reads the object id, then the direction byte, five body bytes in all.
 */
#include "net/packets/SChangeDirectionPacket.h"

DEFINE_PACKET(SChangeDirectionPacket, SPacket)

void SChangeDirectionPacket::DecodeBody() {
    objectId = GetU32();
    direction = GetU8();
}

void SChangeDirectionPacket::DescribeBody(DescribeLine& line) const {
    line.Number(objectId);
    line.Number(direction);
}
