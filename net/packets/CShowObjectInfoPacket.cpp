/*
 * Writes the object id as a u32, the only field of the request.
 */
#include "net/packets/CShowObjectInfoPacket.h"

DEFINE_PACKET(CShowObjectInfoPacket, CPacket)

void CShowObjectInfoPacket::EncodeBody() {
    PutU32(objectId);
}

void CShowObjectInfoPacket::DescribeBody(DescribeLine& line) const {
    line.Number(objectId);
}
