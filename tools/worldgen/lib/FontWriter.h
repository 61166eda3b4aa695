// Writes one face entry of the Font archive: cell width, line height, the offset of every code
// point's glyph (0 = none), then the glyph records, each its advance, box and coverage bytes.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace worldgen {

struct FontGlyphData {
    int16_t advance = 0;
    // The box: rows counted down from the top of the line cell, columns from the pen.
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
    // (bottom - top) rows of (right - left) bytes, top row first; 0 empty, 255 full.
    std::vector<uint8_t> coverage;
};

struct FontFaceData {
    uint16_t cellWidth = 0;
    uint16_t lineHeight = 0;
    // Code points 0..65534; the table has no room for U+FFFF.
    std::map<uint16_t, FontGlyphData> glyphs;
};

// The entry's bytes; glyphs follow the header in code point order. A glyph whose coverage does
// not match its box, or code point U+FFFF, is a programming error of the caller and aborts.
std::vector<uint8_t> WriteFontEntry(const FontFaceData& face);

// A whole Font archive of one face for programs without the test world: the printable ASCII
// letters, each 6 wide, lines 16 high, the space 4 wide and empty.
std::vector<uint8_t> BuildAsciiFontArchive();

}  // namespace worldgen
