/*
 * Reads two 32-bit targets ahead of the flags that say whether each is a place, so the raw values
 * wait in locals until flags has arrived.
 */
#include "net/packets/SEffectPacket.h"

DEFINE_PACKET(SEffectPacket, SPacket)

void SEffectPacket::DecodeBody() {
    const uint32_t a = GetU32();
    const uint32_t b = GetU32();
    effect = GetU16();
    value = GetU16();
    flags = GetU8();
    first.Set(a, (flags & kFirstPlace) != 0);
    second.Set(b, (flags & kSecondPlace) != 0);
}

void SEffectPacket::DescribeBody(DescribeLine& line) const {
    line.Number(first.raw);
    line.Number(second.raw);
    line.Number(effect);
    line.Number(value);
    line.Number(flags);
}
