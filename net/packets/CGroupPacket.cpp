/*
 * Sends the invited player's name as the only field.
 */
#include "net/packets/CGroupPacket.h"

DEFINE_PACKET(CGroupPacket, CPacket)

void CGroupPacket::EncodeBody() {
    PutString8(name.c_str());
}

void CGroupPacket::DescribeBody(DescribeLine& line) const {
    line.Text(name);
}
