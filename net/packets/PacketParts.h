// Field groups that several messages share: the appearance block, an item's count field, the
// use arguments, a colour of three bytes, and the room check made before a counted list is
// allocated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "coder/Decoder.h"
#include "coder/Encoder.h"
#include "net/DescribeLine.h"

namespace packetparts {

// A code-page text with a u8 length of at most limit characters; empty when the read failed.
std::u16string ReadText8(Decoder& in, int32_t limit = 255);

// True when the bytes left can hold n records of at least minSize bytes each; otherwise the
// pass fails, so a forged count never sizes an allocation.
bool RoomFor(Decoder& in, uint32_t n, uint32_t minSize);

// Three colour bytes; the alpha is 255 (or, where a message says so, 255 only when any byte is
// not 0).
struct Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;

    void Read(Decoder& in);
    void Describe(DescribeLine& line) const;
};

// A character's look: the fixed values, the flags and the values the flags switch on.
struct Appearance {
    static constexpr uint32_t kTint = 1u << 0;
    static constexpr uint32_t kSecondByte = 1u << 1;
    static constexpr uint32_t kNumber = 1u << 4;
    static constexpr uint32_t kLastByte = 1u << 7;
    static constexpr uint32_t kShop = 1u << 13;

    uint16_t first = 0;
    uint8_t values[12] = {};
    uint32_t flags = 0;
    uint8_t tail[3] = {};
    uint8_t tint[3] = {};
    uint16_t number = 0;
    uint8_t secondByte = 0;
    uint8_t lastByte = 0;

    void Read(Decoder& in);
    void Describe(DescribeLine& line) const;
};

// An item's count: kind 0 a u16 stack count, kind 1 a u8 value (the count is then 1), other
// kinds nothing.
struct ItemCount {
    uint8_t kind = 0;
    uint16_t count = 0;
    uint8_t value = 0;

    void Read(Decoder& in);
    void Describe(DescribeLine& line) const;
};

// The argument of a use of an item or an action, by its kind: 1 a text, 2 an object id, 3 four,
// 4 three, 6 and 9 two, 7 one u16, 8 two u8; 5 and any other kind carry nothing.
struct UseArgument {
    uint8_t kind = 5;
    std::u16string text;
    uint32_t objectId = 0;
    uint16_t numbers[4] = {};
    uint8_t bytes[2] = {};

    void Write(Encoder& out) const;
    void Describe(DescribeLine& line) const;
};

// A walk along a path: a first position and value, at most kMaxSteps directions, a second
// position and value. More directions fail the pass.
struct Path {
    static constexpr size_t kMaxSteps = 11;

    uint16_t startX = 0;
    uint16_t startY = 0;
    uint8_t startValue = 0;
    std::vector<uint8_t> directions;
    uint16_t endX = 0;
    uint16_t endY = 0;
    uint8_t endValue = 0;

    void Write(Encoder& out) const;
    void Read(Decoder& in);
    void Describe(DescribeLine& line) const;
};

}  // namespace packetparts
