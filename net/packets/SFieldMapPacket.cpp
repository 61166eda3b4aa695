/*
 * Decodes a map name with its list of exits, and works out a video number from the name. The bytes
 * passed to Skip are neither kept nor described, but the fields after them are found only by
 * stepping over them.
 */
#include "net/packets/SFieldMapPacket.h"

#include "net/packets/PacketParts.h"

DEFINE_PACKET(SFieldMapPacket, SPacket)

namespace {
// Two positions, a value, an empty name and its two filler bytes.
constexpr uint32_t kSmallestExit = 4 + 1 + 2 + 4 + 2;
}  // namespace

void SFieldMapPacket::DecodeBody() {
    mapName = ReadString8();
    const uint8_t n = GetU8();
    Skip(1);
    // An exit with an empty name still takes 13 bytes, so that is the size the count is tested
    // with before reserve.
    if (!packetparts::RoomFor(*this, n, kSmallestExit)) return;
    exits.reserve(n);
    for (uint8_t i = 0; i < n && IsOk(); ++i) {
        Exit exit;
        exit.x = GetU16();
        exit.y = GetU16();
        exit.name = ReadString8();
        Skip(2);
        exit.targetX = GetU16();
        exit.targetY = GetU16();
        exit.value = GetU16();
        exits.push_back(std::move(exit));
    }
}

void SFieldMapPacket::DescribeBody(DescribeLine& line) const {
    line.Text(mapName);
    line.Number(static_cast<uint32_t>(exits.size()));
    for (const Exit& exit : exits) {
        line.Number(exit.x);
        line.Number(exit.y);
        line.Text(exit.name);
        line.Number(exit.targetX);
        line.Number(exit.targetY);
        line.Number(exit.value);
    }
}

int SFieldMapPacket::VideoNumber() const {
    // The match is exact and minds case: "Video012" gives 12, while "Video12" and "video012" give
    // -1.
    if (mapName.size() != 8 || mapName.compare(0, 5, u"Video") != 0) return -1;
    int number = 0;
    for (size_t i = 5; i < 8; ++i) {
        const char16_t c = mapName[i];
        if (c < u'0' || c > u'9') return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}
