/*
 * Decodes a lasting spell in a fixed field order and describes it the same way. The two u32 values
 * at the end are remaining, then duration.
 */
#include "net/packets/SAddLastingSpellPacket.h"

DEFINE_PACKET(SAddLastingSpellPacket, SPacket)

void SAddLastingSpellPacket::DecodeBody() {
    id = GetU32();
    kind = GetU8();
    icon = GetU16();
    value = GetU8();
    name = ReadString8();
    extra = GetU8();
    remaining = GetU32();
    duration = GetU32();
}

void SAddLastingSpellPacket::DescribeBody(DescribeLine& line) const {
    line.Number(id);
    line.Number(kind);
    line.Number(icon);
    line.Number(value);
    line.Text(name);
    line.Number(extra);
    line.Number(remaining);
    line.Number(duration);
}
