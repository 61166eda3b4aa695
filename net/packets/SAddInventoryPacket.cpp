/*
 * Decodes an inventory item and, when its count kind is kBackPack, the items inside it. The item's
 * own fields come first, and for other kinds the message ends there. A contained item has a
 * shorter layout than the outer one, without colourType and the third text.
 */
#include "net/packets/SAddInventoryPacket.h"

DEFINE_PACKET(SAddInventoryPacket, SPacket)

namespace {
// Slot, icon, colour, two bytes, two empty texts, a value and a count kind.
constexpr uint32_t kSmallestContained = 1 + 2 + 3 + 2 + 2 + 1 + 1;
}  // namespace

void SAddInventoryPacket::DecodeBody() {
    slot = GetU8();
    icon = GetU16();
    colour.Read(*this);
    colourType = GetU8();
    a = GetU8();
    b = GetU8();
    name = ReadString8();
    description = ReadString8();
    third = ReadString8();
    value = GetU8();
    count.Read(*this);
    // ItemCount reads nothing beyond the kind byte for kind 2, so the pack fields follow it
    // directly.
    if (count.kind != kBackPack) return;
    packValue = GetU8();
    const uint8_t n = GetU8();
    // A contained item takes at least 12 bytes, so n = 10 needs 120 bytes left; otherwise the
    // decode fails with contents still empty.
    if (!packetparts::RoomFor(*this, n, kSmallestContained)) return;
    contents.reserve(n);
    // A failed read ends the loop, but the item being read at that moment is still appended.
    for (uint8_t i = 0; i < n && IsOk(); ++i) {
        Contained c;
        c.slot = GetU8();
        c.icon = GetU16();
        c.colour.Read(*this);
        c.a = GetU8();
        c.b = GetU8();
        c.name = ReadString8();
        c.description = ReadString8();
        c.value = GetU8();
        c.count.Read(*this);
        contents.push_back(std::move(c));
    }
}

void SAddInventoryPacket::DescribeBody(DescribeLine& line) const {
    line.Number(slot);
    line.Number(icon);
    colour.Describe(line);
    line.Number(colourType);
    line.Number(a);
    line.Number(b);
    line.Text(name);
    line.Text(description);
    line.Text(third);
    line.Number(value);
    count.Describe(line);
    if (count.kind != kBackPack) return;
    line.Number(packValue);
    line.Number(static_cast<uint32_t>(contents.size()));
    for (const Contained& c : contents) {
        line.Number(c.slot);
        line.Number(c.icon);
        c.colour.Describe(line);
        line.Number(c.a);
        line.Number(c.b);
        line.Text(c.name);
        line.Text(c.description);
        line.Number(c.value);
        c.count.Describe(line);
    }
}
