/*
 * Writes the kind byte, the object id as a u32 and the what byte, six bytes in all.
 */
#include "net/packets/CObjectInfoRequestPacket.h"

DEFINE_PACKET(CObjectInfoRequestPacket, CPacket)

void CObjectInfoRequestPacket::EncodeBody() {
    PutU8(kind);
    PutU32(objectId);
    PutU8(what);
}

void CObjectInfoRequestPacket::DescribeBody(DescribeLine& line) const {
    line.Number(kind);
    line.Number(objectId);
    line.Number(what);
}
