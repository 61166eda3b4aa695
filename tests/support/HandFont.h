// A small face entry laid out byte by byte, independent of the world generator's font writer,
// so that reader and writer cannot share one misreading of the format.
//   line height 16, cell width 8
//   'a'..'f', 'x': advance 6, box rows 3..5, columns 0..2, coverage 255, 128, 64, 0
//   'A': advance 7, box rows 3..4, columns 1..3 (first row drawn 3 below the cell top)
//   ' ': advance 4, empty box (draws nothing, still moves the pen)
//   'W': advance 40
//   U+E000, U+FEFF, U+0001: offsets to the 'a' record, which the reader must ignore
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DATFilePool;

namespace handfont {

constexpr uint16_t kLineHeight = 16;
constexpr uint16_t kCellWidth = 8;
constexpr int kLetterAdvance = 6;
constexpr int kSpaceAdvance = 4;
constexpr int kWideAdvance = 40;

std::vector<uint8_t> Entry();
// Writes a font archive of the entry as face 0 to the path and opens it in the font slot of the
// archives; false when it did not open.
bool OpenFace(DATFilePool& archives, const std::string& path);
// Sets code point c's offset field in an entry.
void SetOffset(std::vector<uint8_t>& entry, uint32_t c, uint32_t offset);
uint32_t GetOffset(const std::vector<uint8_t>& entry, uint32_t c);
// Appends a raw glyph record (advance, top, left, bottom, right, then the given bytes) and
// points code point c at it.
void AddGlyph(std::vector<uint8_t>& entry, uint32_t c, int16_t advance, int16_t top, int16_t left, int16_t bottom,
              int16_t right, const std::vector<uint8_t>& coverage);

}  // namespace handfont
