/*
 * Writes the target's id as a 32-bit body and describes it.
 */
#include "net/packets/CAttackPacket.h"

DEFINE_PACKET(CAttackPacket, CPacket)

void CAttackPacket::EncodeBody() {
    PutU32(targetId);
}

void CAttackPacket::DescribeBody(DescribeLine& line) const {
    line.Number(targetId);
}
