/*
 * Writes slot and then count, one byte each, and describes both.
 */
#include "net/packets/CDropPacket.h"

DEFINE_PACKET(CDropPacket, CPacket)

void CDropPacket::EncodeBody() {
    PutU8(slot);
    PutU8(count);
}

void CDropPacket::DescribeBody(DescribeLine& line) const {
    line.Number(slot);
    line.Number(count);
}
