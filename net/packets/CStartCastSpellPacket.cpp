/*
 * Writes the spell as a u16, two bytes that form the whole body.
 */
#include "net/packets/CStartCastSpellPacket.h"

DEFINE_PACKET(CStartCastSpellPacket, CPacket)

void CStartCastSpellPacket::EncodeBody() {
    PutU16(spell);
}

void CStartCastSpellPacket::DescribeBody(DescribeLine& line) const {
    line.Number(spell);
}
