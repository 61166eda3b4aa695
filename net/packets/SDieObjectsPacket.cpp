/*
 * Reads the one 32-bit object id of the body and describes it.
 */
#include "net/packets/SDieObjectsPacket.h"

DEFINE_PACKET(SDieObjectsPacket, SPacket)

void SDieObjectsPacket::DecodeBody() {
    objectId = GetU32();
}

void SDieObjectsPacket::DescribeBody(DescribeLine& line) const {
    line.Number(objectId);
}
