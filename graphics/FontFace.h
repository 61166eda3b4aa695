// One face of the game's bitmap fonts: the cell size and, for every UTF-16 code unit, the glyph
// record inside the face's archive entry. The entry comes from a file other people make, so the
// table only ever points at glyphs whose whole record lies inside the entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "app/Geometry.h"

// A view of a glyph record inside a face entry: advance, box (top, left, bottom, right), then
// the coverage bytes, (bottom - top) rows of (right - left) bytes, top row first. All numbers
// little-endian i16, read from the record's bytes one by one.
class FontGlyph {
public:
    static constexpr size_t kHeaderSize = 10;

    // The record must hold at least kHeaderSize bytes.
    explicit FontGlyph(const uint8_t* record) : bytes_(record) {}

    int16_t Advance() const { return Field(0); }
    int16_t Top() const { return Field(2); }
    int16_t Left() const { return Field(4); }
    int16_t Bottom() const { return Field(6); }
    int16_t Right() const { return Field(8); }
    int32_t Width() const { return Right() - Left(); }
    int32_t Height() const { return Bottom() - Top(); }
    Rect Box() const {
        Rect box;
        return MakeRect(box, Left(), Top(), Right(), Bottom());
    }
    const uint8_t* Coverage() const { return bytes_ + kHeaderSize; }

private:
    int16_t Field(size_t at) const {
        return static_cast<int16_t>(static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8));
    }

    const uint8_t* bytes_;
};

struct FontFaceHeader {
    static constexpr size_t kOffsetCount = 65535;
    // Cell width, line height, then one u32 offset per code point 0..65534.
    static constexpr size_t kSize = 4 + 4 * kOffsetCount;
};

// Only these code units ever have a glyph, whatever a face entry holds: the controls, the
// private-use block, the line and paragraph separators, the byte-order mark and the last three
// code units measure 0 and draw nothing.
constexpr bool IsGlyphCodePoint(uint32_t c) {
    if (c == 0x2028 || c == 0x2029 || c == 0xFEFF) return false;
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xDFFF) || (c >= 0xF900 && c <= 0xFFFC);
}

class DATFile;

// One line of wrapped text: where it starts and how many units it holds, its line break and
// trailing spaces included.
struct LineSpan {
    uint32_t start = 0;
    uint32_t length = 0;
};

class FontFace {
public:
    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Builds the glyph table from a face entry of size bytes (data may be null). A missing or
    // short entry leaves a face without glyphs; a glyph whose record or coverage runs past the
    // entry, or whose box has a negative extent, is left out. A glyph with an empty box stays:
    // it draws nothing and still advances the pen.
    void Assign(const uint8_t* data, int64_t size);

    bool IsLoaded() const { return loaded_; }
    void MarkLoaded() { loaded_ = true; }
    uint16_t GetCellWidth() const { return cellWidth_; }
    uint16_t GetLineHeight() const { return lineHeight_; }
    const FontGlyph* GetGlyph(uint16_t c) const { return glyphs_ ? glyphs_[c] : nullptr; }
    int32_t GetAdvance(uint16_t c) const {
        const FontGlyph* glyph = GetGlyph(c);
        return glyph ? glyph->Advance() : 0;
    }
    size_t GetGlyphCount() const;

    // The measuring rules of the font library on this face. A length of -1 means up to the
    // NUL, and every walk stops at the first NUL.
    int32_t GetTextWidth(const char16_t* text, int32_t length) const;
    int32_t FitChars(const char16_t* text, int32_t width) const;
    int32_t WrapLines(const char16_t* text, int32_t width, std::vector<LineSpan>* lines, int32_t maxLines) const;
    // Shortens the text in place to fit the width with the suffix appended; the result never
    // takes more than capacity units, its NUL included (the suffix is cut when even it alone
    // does not fit).
    void TruncateToWidth(char16_t* text, size_t capacity, const char16_t* suffix, int32_t width) const;

    // The open entry the glyph table points into; owned by the font library, which keeps it
    // open for as long as it lives.
    DATFile* file = nullptr;

private:
    bool loaded_ = false;
    uint16_t cellWidth_ = 0;
    uint16_t lineHeight_ = 0;
    // The views of the glyphs taken, their code units, and per code unit a pointer to its view
    // or null.
    std::vector<FontGlyph> views_;
    std::vector<uint16_t> taken_;
    std::unique_ptr<const FontGlyph*[]> glyphs_;
};
