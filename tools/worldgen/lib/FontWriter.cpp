/*
 * Writes a font face as a fixed table of glyph offsets followed by the glyph records.
 * WriteFontEntry starts with a zeroed header and, for each glyph, stores the current end of the
 * entry in the code point's slot before appending the record there. BuildAsciiFontArchive uses it
 * to make a small font archive with one face.
 */
#include "tools/worldgen/lib/FontWriter.h"

#include "tools/worldgen/lib/ArchiveWriter.h"

#include <cstdio>
#include <cstdlib>

namespace worldgen {

namespace {

// Two 16-bit sizes and 65535 offsets make 262144 bytes. Glyphs start after that, so no real offset
// is 0 and 0 can mean no glyph.
constexpr size_t kHeaderSize = 4 + 4 * 65535;

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Append16(std::vector<uint8_t>& out, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    out.push_back(static_cast<uint8_t>(u));
    out.push_back(static_cast<uint8_t>(u >> 8));
}

[[noreturn]] void Fail(const char* what, unsigned codePoint) {
    std::fprintf(stderr, "font writer: %s (U+%04X)\n", what, codePoint);
    std::abort();
}

}  // namespace

std::vector<uint8_t> WriteFontEntry(const FontFaceData& face) {
    std::vector<uint8_t> out(kHeaderSize, 0);
    Put16(out, 0, face.cellWidth);
    Put16(out, 2, face.lineHeight);
    for (const auto& [codePoint, glyph] : face.glyphs) {
        // The slot of U+FFFF would begin at 262144, just past the table and inside the glyph
        // records.
        if (codePoint == 0xFFFF) Fail("no offset slot for this code point", codePoint);
        const int32_t w = glyph.right - glyph.left;
        const int32_t h = glyph.bottom - glyph.top;
        // The signs are tested first, because a negative size would turn into a huge number in the
        // casts. A box of no area with no coverage passes, as the space needs.
        if (w < 0 || h < 0 || glyph.coverage.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
            Fail("coverage does not match the glyph box", codePoint);
        if (out.size() > 0xFFFFFFFFu) Fail("entry larger than its 32-bit offsets", codePoint);
        const auto offset = static_cast<uint32_t>(out.size());
        // The letter A, U+0041, has its offset at byte 4 + 4 * 65 = 264, low byte first.
        const size_t slot = 4 + 4 * static_cast<size_t>(codePoint);
        for (int i = 0; i < 4; ++i) out[slot + i] = static_cast<uint8_t>(offset >> (8 * i));
        Append16(out, glyph.advance);
        Append16(out, glyph.top);
        Append16(out, glyph.left);
        Append16(out, glyph.bottom);
        Append16(out, glyph.right);
        out.insert(out.end(), glyph.coverage.begin(), glyph.coverage.end());
    }
    return out;
}

std::vector<uint8_t> BuildAsciiFontArchive() {
    FontFaceData face;
    face.cellWidth = 8;
    face.lineHeight = 16;
    // The box goes from row 3 to 5 and column 0 to 2, so its four coverage bytes are two rows of
    // two.
    for (uint16_t c = 0x21; c < 0x7F; ++c) face.glyphs[c] = FontGlyphData{6, 3, 0, 5, 2, {255, 128, 64, 0}};
    face.glyphs[u' '] = FontGlyphData{4, 0, 0, 0, 0, {}};
    ArchiveWriter archive;
    archive.Add("Face0.fnt", WriteFontEntry(face));
    return archive.Build();
}

}  // namespace worldgen
