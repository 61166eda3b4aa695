#include "graphics/FontFace.h"

#include <algorithm>

FontFace::FontFace() = default;
FontFace::~FontFace() = default;

void FontFace::Assign(const uint8_t* data, int64_t size) {
    // A face assigned again clears only the code units it had taken: emptying all 65,536
    // cost more than reading a small face.
    if (glyphs_)
        for (uint16_t c : taken_) glyphs_[c] = nullptr;
    else
        glyphs_.reset(new const FontGlyph*[65536]());
    taken_.clear();
    views_.clear();
    cellWidth_ = 0;
    lineHeight_ = 0;
    if (!data || size < static_cast<int64_t>(FontFaceHeader::kSize)) return;
    const uint64_t entrySize = static_cast<uint64_t>(size);
    cellWidth_ = static_cast<uint16_t>(data[0] | data[1] << 8);
    lineHeight_ = static_cast<uint16_t>(data[2] | data[3] << 8);
    const uint8_t* offsets = data + 4;
    // Most of a face's table is zero: skip it sixteen offsets at a time.
    static constexpr uint8_t kZeros[64] = {};
    for (uint32_t block = 0; block < FontFaceHeader::kOffsetCount; block += 16) {
        const uint32_t blockEnd = std::min<uint32_t>(block + 16, FontFaceHeader::kOffsetCount);
        if (blockEnd - block == 16 && std::memcmp(offsets + 4 * block, kZeros, sizeof kZeros) == 0) continue;
        for (uint32_t c = block; c < blockEnd; ++c) {
            const uint8_t* o = offsets + 4 * c;
            const uint64_t offset = static_cast<uint64_t>(o[0]) | static_cast<uint64_t>(o[1]) << 8 |
                                    static_cast<uint64_t>(o[2]) << 16 | static_cast<uint64_t>(o[3]) << 24;
            if (offset == 0 || !IsGlyphCodePoint(c)) continue;
            if (offset > entrySize || entrySize - offset < FontGlyph::kHeaderSize) continue;
            const FontGlyph glyph(data + offset);
            const int32_t w = glyph.Width();
            const int32_t h = glyph.Height();
            if (w < 0 || h < 0) continue;
            const uint64_t coverage = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
            if (entrySize - offset - FontGlyph::kHeaderSize < coverage) continue;
            taken_.push_back(static_cast<uint16_t>(c));
            views_.push_back(glyph);
        }
    }
    // The table points into the views once they no longer move.
    for (size_t i = 0; i < taken_.size(); ++i) glyphs_[taken_[i]] = &views_[i];
}

size_t FontFace::GetGlyphCount() const {
    if (!glyphs_) return 0;
    size_t count = 0;
    for (uint32_t c = 0; c <= 0xFFFF; ++c) count += glyphs_[c] != nullptr;
    return count;
}

namespace {

int32_t ClampToInt32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

size_t TextLength(const char16_t* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

bool IsLineBreak(char16_t c) { return c == 13 || c == 10; }

}  // namespace

int32_t FontFace::GetTextWidth(const char16_t* text, int32_t length) const {
    int64_t width = 0;
    for (int32_t i = 0; (length < 0 || i < length) && text[i]; ++i) width += GetAdvance(text[i]);
    return ClampToInt32(width);
}

// How many of the first units fit, looking at no more than limit units: the exact count when
// it is below the limit, else the limit. Wrapping only needs to know whether a whole line fits,
// so it never measures past the line's end.
static size_t FitUpTo(const FontFace& face, const char16_t* text, int64_t width, size_t limit) {
    int64_t sum = 0;
    size_t i = 0;
    for (; i < limit && text[i]; ++i) {
        sum += face.GetAdvance(text[i]);
        if (sum > width) break;
    }
    return i;
}

int32_t FontFace::FitChars(const char16_t* text, int32_t width) const {
    return static_cast<int32_t>(FitUpTo(*this, text, width, INT32_MAX));
}

int32_t FontFace::WrapLines(const char16_t* text, int32_t width, std::vector<LineSpan>* lines,
                            int32_t maxLines) const {
    lines->clear();
    const size_t n = TextLength(text);
    size_t start = 0;
    int32_t count = 0;
    // The end of the paragraph the line starts in (after its line break): found once per
    // paragraph, not once per wrapped line, or a long text without breaks costs its square.
    size_t end = 0;
    while (start < n) {
        if (count >= maxLines) return count;
        if (start >= end) {
            end = start;
            while (end < n && !IsLineBreak(text[end])) ++end;
            if (end < n) ++end;
        }
        const size_t fit = FitUpTo(*this, text + start, width, end - start);
        size_t length;
        size_t next;
        if (fit >= end - start) {
            length = end - start;
            next = end;
        } else if (fit == 0) {
            // Not even the first unit fits: it takes a line of its own, so wrapping moves on.
            length = 1;
            next = start + 1;
        } else {
            const size_t limit = start + fit;
            size_t b = limit;
            while (b > start && text[b - 1] > 32) --b;
            if (b == start) {
                length = fit;
                next = limit;
            } else if (b == limit) {
                // The last unit that fits is a space: every space after it stays on this line.
                size_t brk = limit;
                while (brk < n && text[brk] <= 32) ++brk;
                length = brk - start;
                next = brk;
            } else {
                length = b - start;
                next = b;
            }
        }
        lines->push_back(LineSpan{static_cast<uint32_t>(start), static_cast<uint32_t>(length)});
        ++count;
        start = next;
    }
    return count;
}

void FontFace::TruncateToWidth(char16_t* text, size_t capacity, const char16_t* suffix, int32_t width) const {
    if (capacity == 0 || GetTextWidth(text, -1) <= width) return;
    const int64_t room = static_cast<int64_t>(width) - GetTextWidth(suffix, -1);
    size_t keep = FitUpTo(*this, text, room, INT32_MAX);
    size_t suffixLength = TextLength(suffix);
    if (suffixLength > capacity - 1) suffixLength = capacity - 1;
    if (keep > capacity - 1 - suffixLength) keep = capacity - 1 - suffixLength;
    std::memmove(text + keep, suffix, suffixLength * sizeof(char16_t));
    text[keep + suffixLength] = 0;
}
