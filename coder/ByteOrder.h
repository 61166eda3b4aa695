// Big-endian numbers in byte strings: the wire's order, also used by the styled-text clipboard
// format. Every writer puts a NUL behind the number, so the destination needs width + 1 bytes.
#pragma once

#include <cstdint>

void WriteBigEndian8(uint8_t* out, uint8_t value);
void WriteBigEndian16(uint8_t* out, uint16_t value);
void WriteBigEndian24(uint8_t* out, uint32_t value);
void WriteBigEndian32(uint8_t* out, uint32_t value);

uint8_t ReadBigEndian8(const uint8_t* in);
uint16_t ReadBigEndian16(const uint8_t* in);
uint32_t ReadBigEndian24(const uint8_t* in);
uint32_t ReadBigEndian32(const uint8_t* in);
