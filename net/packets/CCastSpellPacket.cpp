/*
 * Writes the value as a one-byte body and describes the same number.
 */
#include "net/packets/CCastSpellPacket.h"

DEFINE_PACKET(CCastSpellPacket, CPacket)

void CCastSpellPacket::EncodeBody() {
    PutU8(value);
}

void CCastSpellPacket::DescribeBody(DescribeLine& line) const {
    line.Number(value);
}
