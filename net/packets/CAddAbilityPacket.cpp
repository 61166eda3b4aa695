/*
 * Writes the chosen ability as a one-byte body and describes the same value.
 */
#include "net/packets/CAddAbilityPacket.h"

DEFINE_PACKET(CAddAbilityPacket, CPacket)

void CAddAbilityPacket::EncodeBody() {
    PutU8(ability);
}

void CAddAbilityPacket::DescribeBody(DescribeLine& line) const {
    line.Number(ability);
}
