// The test world's four font faces, rasterised at generation time from free fonts of the
// system's font packages: Latin from DejaVu Sans, Hangul from Nanum Gothic, Kana and Han from
// Droid Sans Fallback.
// Only one face is in use at a time and faces never fall back on each other, so every face
// holds the Latin and the CJK glyphs alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

namespace worldgen {

struct FontFaceLayout {
    int pixelSize;
    bool bold;
    // Every layout of the client's panes is built on these two numbers: the cell width is the
    // advance of a full-width (CJK) character, the line height the height of every text line.
    uint16_t cellWidth;
    uint16_t lineHeight;
    // Row of the baseline, counted down from the top of the line cell.
    int16_t baseline;
};

// Face 0 (the default), 1, 2, 3.
extern const FontFaceLayout kFontFaces[4];

// The code points every face holds: printable Latin-1, common symbols, Kana, the Hangul
// syllables and Han characters of the common East Asian character sets, and every character of
// the given texts (the string table, so that whatever it says can be drawn).
std::set<char16_t> FontCharacters(std::u16string_view texts);

// The four entries of the Font archive, in face order. Throws std::runtime_error when a font
// file cannot be read.
std::vector<std::vector<uint8_t>> RasteriseFontFaces(const std::set<char16_t>& characters);

// Writes the Font archive ("Font.dat") with the four faces as entries 0 to 3, holding every
// character of the texts besides the common sets.
void WriteFontArchive(const std::filesystem::path& path, std::u16string_view texts);

}  // namespace worldgen
