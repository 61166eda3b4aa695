/*
 * Reads the object's id and three single-byte values in a fixed order, and describes them in the
 * same order.
 */
#include "net/packets/SShowObjectInfoPacket.h"

DEFINE_PACKET(SShowObjectInfoPacket, SPacket)

void SShowObjectInfoPacket::DecodeBody() {
    objectId = GetU32();
    kind = GetU8();
    gauge = GetU8();
    gaugeChoice = GetU8();
}

void SShowObjectInfoPacket::DescribeBody(DescribeLine& line) const {
    line.Number(objectId);
    line.Number(kind);
    line.Number(gauge);
    line.Number(gaugeChoice);
}
