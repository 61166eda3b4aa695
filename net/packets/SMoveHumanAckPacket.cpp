/*
 * Reads an object id and two 16-bit values, 8 bytes in a fixed order, and describes them.
 */
#include "net/packets/SMoveHumanAckPacket.h"

DEFINE_PACKET(SMoveHumanAckPacket, SPacket)

void SMoveHumanAckPacket::DecodeBody() {
    objectId = GetU32();
    value1 = GetU16();
    value2 = GetU16();
}

void SMoveHumanAckPacket::DescribeBody(DescribeLine& line) const {
    line.Number(objectId);
    line.Number(value1);
    line.Number(value2);
}
