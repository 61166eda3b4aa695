/*
 * Reads a sound message and describes it; the extra byte is on the wire for kind 1 only.
 */
#include "net/packets/SPlaySoundPacket.h"

DEFINE_PACKET(SPlaySoundPacket, SPacket)

void SPlaySoundPacket::DecodeBody() {
    kind = GetU8();
    if (kind == 1) extra = GetU8();
    sound = GetU8();
}

void SPlaySoundPacket::DescribeBody(DescribeLine& line) const {
    line.Number(kind);
    if (kind == 1) line.Number(extra);
    line.Number(sound);
}
