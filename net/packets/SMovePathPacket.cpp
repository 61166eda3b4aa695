/*
 * Reads the object id, then lets path read and describe its own part.
 */
#include "net/packets/SMovePathPacket.h"

DEFINE_PACKET(SMovePathPacket, SPacket)

void SMovePathPacket::DecodeBody() {
    objectId = GetU32();
    path.Read(*this);
}

void SMovePathPacket::DescribeBody(DescribeLine& line) const {
    line.Number(objectId);
    path.Describe(line);
}
