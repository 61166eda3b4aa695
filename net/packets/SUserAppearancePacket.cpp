/*
 * Reads an object id, three leading bytes, the shared appearance record and a final byte, and
 * describes them in that order.
 */
#include "net/packets/SUserAppearancePacket.h"

DEFINE_PACKET(SUserAppearancePacket, SPacket)

void SUserAppearancePacket::DecodeBody() {
    objectId = GetU32();
    for (uint8_t& v : lead) v = GetU8();
    look.Read(*this);
    last = GetU8();
}

void SUserAppearancePacket::DescribeBody(DescribeLine& line) const {
    line.Number(objectId);
    for (uint8_t v : lead) line.Number(v);
    look.Describe(line);
    line.Number(last);
}
