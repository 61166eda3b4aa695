/*
 * Writes the direction as a one-byte body and describes the same number.
 */
#include "net/packets/CChangeDirPacket.h"

DEFINE_PACKET(CChangeDirPacket, CPacket)

void CChangeDirPacket::EncodeBody() {
    PutU8(direction);
}

void CChangeDirPacket::DescribeBody(DescribeLine& line) const {
    line.Number(direction);
}
