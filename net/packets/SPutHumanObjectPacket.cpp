/*
 * Decodes and describes a character coming into view, reading position, id, appearance, name and
 * trailing values in one fixed order.
 */
#include "net/packets/SPutHumanObjectPacket.h"

DEFINE_PACKET(SPutHumanObjectPacket, SPacket)

void SPutHumanObjectPacket::DecodeBody() {
    x = GetU16();
    y = GetU16();
    value = GetU8();
    objectId = GetU32();
    for (uint8_t& v : lead) v = GetU8();
    look.Read(*this);
    afterLook = GetU8();
    name = ReadString8();
    // The appearance must be read before this point, because its flags decide whether a shop name
    // follows; a wrong choice would shift the tail fields.
    if (look.flags & packetparts::Appearance::kShop) shopName = ReadString8();
    tail1 = GetU8();
    tail2 = GetU8();
    tail3 = GetU16();
    group = GetU8();
}

void SPutHumanObjectPacket::DescribeBody(DescribeLine& line) const {
    line.Number(x);
    line.Number(y);
    line.Number(value);
    line.Number(objectId);
    for (uint8_t v : lead) line.Number(v);
    look.Describe(line);
    line.Number(afterLook);
    line.Text(name);
    if (look.flags & packetparts::Appearance::kShop) line.Text(shopName);
    line.Number(tail1);
    line.Number(tail2);
    line.Number(tail3);
    line.Number(group);
}
