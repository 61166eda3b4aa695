/*
 * Reads, writes and describes the field groups that several messages embed. A Read takes its bytes
 * from the caller's own Decoder and a Write adds to the caller's Encoder, so a group must be
 * called exactly where it stands in the message. The Describe methods follow the wire order and
 * repeat the same conditions, so a change to a layout has to be made in each of them.
 */
#include "net/packets/PacketParts.h"

#include <vector>

namespace packetparts {

std::u16string ReadText8(Decoder& in, int32_t limit) {
    // The buffer is one longer than limit; count starts at 0 and decides how much of it becomes
    // the string.
    std::vector<char16_t> text(static_cast<size_t>(limit) + 1);
    uint32_t count = 0;
    in.GetString8(text.data(), limit, &count);
    return std::u16string(text.data(), count);
}

bool RoomFor(Decoder& in, uint32_t n, uint32_t minSize) {
    // The 64-bit product cannot wrap: n = 0x10000000 with minSize 16 would give 0 in 32 bits and
    // pass the check.
    if (static_cast<uint64_t>(n) * minSize > in.GetRemaining()) in.Fail();
    return in.IsOk();
}

void Colour::Read(Decoder& in) {
    red = in.GetU8();
    green = in.GetU8();
    blue = in.GetU8();
    alpha = 255;
}

void Colour::Describe(DescribeLine& line) const {
    line.Number(red);
    line.Number(green);
    line.Number(blue);
}

void Appearance::Read(Decoder& in) {
    first = in.GetU16();
    for (uint8_t& v : values) v = in.GetU8();
    flags = in.GetU32();
    for (uint8_t& v : tail) v = in.GetU8();
    // The optional fields come in this fixed order, not in the order of their bits: kNumber (bit
    // 4) is read before kSecondByte (bit 1).
    if (flags & kTint) {
        for (uint8_t& v : tint) v = in.GetU8();
    }
    if (flags & kNumber) number = in.GetU16();
    if (flags & kSecondByte) secondByte = in.GetU8();
    if (flags & kLastByte) lastByte = in.GetU8();
}

void Appearance::Describe(DescribeLine& line) const {
    line.Number(first);
    for (uint8_t v : values) line.Number(v);
    line.Number(flags);
    for (uint8_t v : tail) line.Number(v);
    if (flags & kTint) {
        for (uint8_t v : tint) line.Number(v);
    }
    if (flags & kNumber) line.Number(number);
    if (flags & kSecondByte) line.Number(secondByte);
    if (flags & kLastByte) line.Number(lastByte);
}

void ItemCount::Read(Decoder& in) {
    kind = in.GetU8();
    // Kind 0 takes three bytes in all, kind 1 takes two, and any other kind just the kind byte,
    // leaving count and value as they were.
    if (kind == 0) {
        count = in.GetU16();
    } else if (kind == 1) {
        value = in.GetU8();
        count = 1;
    }
}

void ItemCount::Describe(DescribeLine& line) const {
    line.Number(kind);
    if (kind == 0) line.Number(count);
    if (kind == 1) line.Number(value);
}

namespace {

// How many u16 numbers each argument kind carries.
int NumberCount(uint8_t kind) {
    switch (kind) {
    case 3: return 4;
    case 4: return 3;
    case 6:
    case 9: return 2;
    case 7: return 1;
    default: return 0;
    }
}

}  // namespace

void UseArgument::Write(Encoder& out) const {
    if (kind == 1) out.PutString8(text.c_str());
    if (kind == 2) out.PutU32(objectId);
    // Kinds without numbers give 0 and skip the loop; kind 3 writes four numbers, eight bytes.
    for (int i = 0; i < NumberCount(kind); ++i) out.PutU16(numbers[i]);
    if (kind == 8) {
        out.PutU8(bytes[0]);
        out.PutU8(bytes[1]);
    }
}

void UseArgument::Describe(DescribeLine& line) const {
    if (kind == 1) line.Text(text);
    if (kind == 2) line.Number(objectId);
    for (int i = 0; i < NumberCount(kind); ++i) line.Number(numbers[i]);
    if (kind == 8) {
        line.Number(bytes[0]);
        line.Number(bytes[1]);
    }
}

void Path::Write(Encoder& out) const {
    // Checked before the first write, so a path of 12 steps adds no partial bytes; the limit also
    // keeps the size within its u8 count.
    if (directions.size() > kMaxSteps) {
        out.Fail();
        return;
    }
    out.PutU16(startX);
    out.PutU16(startY);
    out.PutU8(startValue);
    out.PutU8(static_cast<uint8_t>(directions.size()));
    for (uint8_t d : directions) out.PutU8(d);
    out.PutU16(endX);
    out.PutU16(endY);
    out.PutU8(endValue);
}

void Path::Read(Decoder& in) {
    startX = in.GetU16();
    startY = in.GetU16();
    startValue = in.GetU8();
    const uint8_t n = in.GetU8();
    if (n > kMaxSteps) {
        in.Fail();
        return;
    }
    // The loop ends early once a read has failed, so a short message does not append all n steps.
    for (uint8_t i = 0; i < n && in.IsOk(); ++i) directions.push_back(in.GetU8());
    endX = in.GetU16();
    endY = in.GetU16();
    endValue = in.GetU8();
}

void Path::Describe(DescribeLine& line) const {
    line.Number(startX);
    line.Number(startY);
    line.Number(startValue);
    line.Number(static_cast<uint32_t>(directions.size()));
    for (uint8_t d : directions) line.Number(d);
    line.Number(endX);
    line.Number(endY);
    line.Number(endValue);
}

}  // namespace packetparts
