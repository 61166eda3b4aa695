/*
 * Reads a u32 and then a byte, five body bytes in all.
 */
#include "net/packets/SCastSpellPacket.h"

DEFINE_PACKET(SCastSpellPacket, SPacket)

void SCastSpellPacket::DecodeBody() {
    value = GetU32();
    extra = GetU8();
}

void SCastSpellPacket::DescribeBody(DescribeLine& line) const {
    line.Number(value);
    line.Number(extra);
}
