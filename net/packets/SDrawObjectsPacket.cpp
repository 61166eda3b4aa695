/*
 * Decodes a counted list of objects whose layout depends on the kind byte, and describes the same
 * fields in the same order. Each record starts with a common part; monsters, ground items with
 * kind 13, and multi-state objects then add their own fields, while other kinds add nothing.
 * DecodeBody and DescribeBody test the same kinds and flag bits, so a change to one needs the same
 * change in the other.
 */
#include "net/packets/SDrawObjectsPacket.h"

#include "net/packets/PacketParts.h"

DEFINE_PACKET(SDrawObjectsPacket, SPacket)

namespace {
// The bytes of x, y, kind, id and number, 11 in all. A kind without extra fields takes just these,
// so this is the smallest size of one object.
constexpr uint32_t kCommon = 2 + 2 + 1 + 4 + 2;
constexpr uint32_t kTint = 1u << 0;
constexpr uint32_t kFlagByte = 1u << 1;
constexpr uint32_t kFlagNumber = 1u << 4;
}  // namespace

void SDrawObjectsPacket::DecodeBody() {
    const uint16_t n = GetU16();
    if (!packetparts::RoomFor(*this, n, kCommon)) return;
    objects.reserve(n);
    for (uint16_t i = 0; i < n && IsOk(); ++i) {
        Object o;
        o.x = GetU16();
        o.y = GetU16();
        o.kind = GetU8();
        o.id = GetU32();
        o.number = GetU16();
        if (IsMonster(o.kind)) {
            for (uint8_t& v : o.colour) v = GetU8();
            for (uint8_t& v : o.values) v = GetU8();
            o.monsterValue = GetU16();
            o.flags = GetU32();
            // The optional fields follow in bit order: flags 0x12 bring flagByte and flagNumber
            // but no tint, and the name comes after them.
            if (o.flags & kTint) {
                for (uint8_t& v : o.tint) v = GetU8();
            }
            if (o.flags & kFlagByte) o.flagByte = GetU8();
            if (o.flags & kFlagNumber) o.flagNumber = GetU16();
            o.name = ReadString8();
        } else if (o.kind == kGroundItem || o.kind == kKind13) {
            for (uint8_t& v : o.colour) v = GetU8();
            for (uint8_t& v : o.values) v = GetU8();
            o.name = ReadString8();
        } else if (o.kind == kMultiState) {
            o.state = GetU8();
        }
        objects.push_back(std::move(o));
    }
}

void SDrawObjectsPacket::DescribeBody(DescribeLine& line) const {
    line.Number(static_cast<uint32_t>(objects.size()));
    for (const Object& o : objects) {
        line.Number(o.x);
        line.Number(o.y);
        line.Number(o.kind);
        line.Number(o.id);
        line.Number(o.number);
        if (IsMonster(o.kind) || o.kind == kGroundItem || o.kind == kKind13) {
            for (uint8_t v : o.colour) line.Number(v);
            for (uint8_t v : o.values) line.Number(v);
        }
        if (IsMonster(o.kind)) {
            line.Number(o.monsterValue);
            line.Number(o.flags);
            if (o.flags & kTint) {
                for (uint8_t v : o.tint) line.Number(v);
            }
            if (o.flags & kFlagByte) line.Number(o.flagByte);
            if (o.flags & kFlagNumber) line.Number(o.flagNumber);
        }
        if (IsMonster(o.kind) || o.kind == kGroundItem || o.kind == kKind13) line.Text(o.name);
        if (o.kind == kMultiState) line.Number(o.state);
    }
}
