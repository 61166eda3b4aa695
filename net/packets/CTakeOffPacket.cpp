/*
 * Writes three bytes in the order first, second, third, and describes them in that order.
 */
#include "net/packets/CTakeOffPacket.h"

DEFINE_PACKET(CTakeOffPacket, CPacket)

void CTakeOffPacket::EncodeBody() {
    PutU8(first);
    PutU8(second);
    PutU8(third);
}

void CTakeOffPacket::DescribeBody(DescribeLine& line) const {
    line.Number(first);
    line.Number(second);
    line.Number(third);
}
