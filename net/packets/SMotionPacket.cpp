/*
 * Reads four fixed fields, 8 bytes in all: object id, motion, speed and value, and describes them
 * in that order.
 */
#include "net/packets/SMotionPacket.h"

DEFINE_PACKET(SMotionPacket, SPacket)

void SMotionPacket::DecodeBody() {
    objectId = GetU32();
    motion = GetU8();
    speed = GetU16();
    value = GetU8();
}

void SMotionPacket::DescribeBody(DescribeLine& line) const {
    line.Number(objectId);
    line.Number(motion);
    line.Number(speed);
    line.Number(value);
}
