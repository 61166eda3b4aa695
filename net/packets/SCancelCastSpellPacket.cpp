/*
 * Reads one u32, the message's whole body, and describes it as a number.
 */
#include "net/packets/SCancelCastSpellPacket.h"

DEFINE_PACKET(SCancelCastSpellPacket, SPacket)

void SCancelCastSpellPacket::DecodeBody() {
    value = GetU32();
}

void SCancelCastSpellPacket::DescribeBody(DescribeLine& line) const {
    line.Number(value);
}
