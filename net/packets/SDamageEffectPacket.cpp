/*
 * Decodes a hit whose layout depends on its flags byte. The two target values arrive before the
 * flags that tell an object id from a place, so they wait in locals until Set sorts them out at
 * the end.
 */
#include "net/packets/SDamageEffectPacket.h"

DEFINE_PACKET(SDamageEffectPacket, SPacket)

void SDamageEffectPacket::Target::Set(uint32_t value, bool place) {
    raw = value;
    isPlace = place;
    id = place ? 0 : value;
    // For a place, the value 0x00050007 gives x = 5 and y = 7.
    x = place ? static_cast<uint16_t>(value >> 16) : 0;
    y = place ? static_cast<uint16_t>(value & 0xFFFF) : 0;
}

void SDamageEffectPacket::DecodeBody() {
    const uint32_t a = GetU32();
    const uint32_t b = GetU32();
    motion = GetU8();
    effect = GetU16();
    speed = GetU16();
    flags = GetU8();
    // The block is 16 bytes long and sits before last, so both methods must test the same bit.
    if (flags & kDetail) {
        detail1 = GetU8();
        detail2 = GetU16();
        detail3 = GetU16();
        detail4 = GetU16();
        life = GetU8();
        detail6 = GetU32();
        detail7 = GetU32();
    }
    last = GetU8();
    first.Set(a, (flags & kFirstPlace) != 0);
    second.Set(b, (flags & kSecondPlace) != 0);
}

void SDamageEffectPacket::DescribeBody(DescribeLine& line) const {
    line.Number(first.raw);
    line.Number(second.raw);
    line.Number(motion);
    line.Number(effect);
    line.Number(speed);
    line.Number(flags);
    if (flags & kDetail) {
        line.Number(detail1);
        line.Number(detail2);
        line.Number(detail3);
        line.Number(detail4);
        line.Number(life);
        line.Number(detail6);
        line.Number(detail7);
    }
    line.Number(last);
}
