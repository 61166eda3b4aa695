/*
 * Converts unsigned numbers to big-endian bytes and back, with one loop for each direction that
 * the fixed-width functions call with their byte count.
 */
#include "coder/ByteOrder.h"

namespace {

// The highest byte goes first: 0x1234 with width 2 shifts by 8 for 0x12, then by 0 for 0x34, and
// out[2] becomes the NUL.
void Write(uint8_t* out, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
    out[width] = 0;
}

uint32_t Read(const uint8_t* in, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | in[i];
    return value;
}

}  // namespace

void WriteBigEndian8(uint8_t* out, uint8_t value) { Write(out, value, 1); }
void WriteBigEndian16(uint8_t* out, uint16_t value) { Write(out, value, 2); }
void WriteBigEndian24(uint8_t* out, uint32_t value) { Write(out, value & 0xFFFFFF, 3); }
void WriteBigEndian32(uint8_t* out, uint32_t value) { Write(out, value, 4); }

uint8_t ReadBigEndian8(const uint8_t* in) { return static_cast<uint8_t>(Read(in, 1)); }
uint16_t ReadBigEndian16(const uint8_t* in) { return static_cast<uint16_t>(Read(in, 2)); }
uint32_t ReadBigEndian24(const uint8_t* in) { return Read(in, 3); }
uint32_t ReadBigEndian32(const uint8_t* in) { return Read(in, 4); }
