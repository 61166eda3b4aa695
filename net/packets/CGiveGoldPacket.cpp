/*
 * Writes the receiver id before the amount, both as u32, eight bytes in all.
 */
#include "net/packets/CGiveGoldPacket.h"

DEFINE_PACKET(CGiveGoldPacket, CPacket)

void CGiveGoldPacket::EncodeBody() {
    PutU32(receiverId);
    PutU32(amount);
}

void CGiveGoldPacket::DescribeBody(DescribeLine& line) const {
    line.Number(receiverId);
    line.Number(amount);
}
