/*
 * Reads the four-byte id of the departing object and describes it.
 */
#include "net/packets/SRemoveObjectsPacket.h"

DEFINE_PACKET(SRemoveObjectsPacket, SPacket)

void SRemoveObjectsPacket::DecodeBody() {
    objectId = GetU32();
}

void SRemoveObjectsPacket::DescribeBody(DescribeLine& line) const {
    line.Number(objectId);
}
