/*
 * Writes the id of the wanted object as a u32 body.
 */
#include "net/packets/CPutRequestPacket.h"

DEFINE_PACKET(CPutRequestPacket, CPacket)

void CPutRequestPacket::EncodeBody() {
    PutU32(objectId);
}

void CPutRequestPacket::DescribeBody(DescribeLine& line) const {
    line.Number(objectId);
}
