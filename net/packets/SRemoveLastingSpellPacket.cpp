/*
 * Reads the four-byte id of the ended spell and describes it.
 */
#include "net/packets/SRemoveLastingSpellPacket.h"

DEFINE_PACKET(SRemoveLastingSpellPacket, SPacket)

void SRemoveLastingSpellPacket::DecodeBody() {
    id = GetU32();
}

void SRemoveLastingSpellPacket::DescribeBody(DescribeLine& line) const {
    line.Number(id);
}
