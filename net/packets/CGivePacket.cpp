/*
 * Writes the slot byte, then the receiver id as a u32, five bytes in all.
 */
#include "net/packets/CGivePacket.h"

DEFINE_PACKET(CGivePacket, CPacket)

void CGivePacket::EncodeBody() {
    PutU8(slot);
    PutU32(receiverId);
}

void CGivePacket::DescribeBody(DescribeLine& line) const {
    line.Number(slot);
    line.Number(receiverId);
}
