/*
 * Writes the object id as the whole body and describes it.
 */
#include "net/packets/CGetPacket.h"

DEFINE_PACKET(CGetPacket, CPacket)

void CGetPacket::EncodeBody() {
    PutU32(objectId);
}

void CGetPacket::DescribeBody(DescribeLine& line) const {
    line.Number(objectId);
}
