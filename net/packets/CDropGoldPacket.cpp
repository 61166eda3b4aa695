/*
 * Writes the amount as a 32-bit body and describes the same number.
 */
#include "net/packets/CDropGoldPacket.h"

DEFINE_PACKET(CDropGoldPacket, CPacket)

void CDropGoldPacket::EncodeBody() {
    PutU32(amount);
}

void CDropGoldPacket::DescribeBody(DescribeLine& line) const {
    line.Number(amount);
}
