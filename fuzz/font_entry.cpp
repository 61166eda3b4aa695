// Font face entries: the header, the glyph offsets and the glyph records. A real entry is at
// least 256 KiB, too large for a fuzzer to grow, so a short input describes one instead:
//   u16 cell width, u16 line height, u8 k, then k records of {u16 code point, u32 offset},
//   then the bytes that follow the header. An offset below 0x80000000 is folded into the
//   glyph area; a larger one is used as it stands. Inputs of 256 KiB or more are used as the
//   entry itself.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/FontFace.h"
#include "graphics/Image.h"

namespace {

uint32_t Read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// The buffers live across runs: fresh quarter-megabyte blocks each run would cost more than
// the run itself.
void BuildEntry(const uint8_t* data, size_t size, std::vector<uint8_t>& entry, std::vector<char16_t>& text) {
    if (size >= FontFaceHeader::kSize || size < 5) {
        for (size_t i = 0; i + 1 < size && text.size() < 64; i += 4099)
            text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
        entry.assign(data, data + size);
        return;
    }
    entry.assign(FontFaceHeader::kSize, 0);
    std::memcpy(entry.data(), data, 4);
    size_t k = data[4];
    size_t at = 5;
    if (k * 6 > size - at) k = (size - at) / 6;
    const uint8_t* records = data + at;
    at += k * 6;
    entry.insert(entry.end(), data + at, data + size);
    const uint64_t area = size - at + 16;
    for (size_t i = 0; i < k; ++i) {
        const uint16_t c = static_cast<uint16_t>(records[6 * i] | records[6 * i + 1] << 8);
        uint32_t offset = Read32(records + 6 * i + 2);
        if (offset < 0x80000000u) offset = static_cast<uint32_t>(FontFaceHeader::kSize + offset % area);
        if (c < FontFaceHeader::kOffsetCount) std::memcpy(entry.data() + 4 + 4 * static_cast<size_t>(c), &offset, 4);
        text.push_back(static_cast<char16_t>(c));
        if (i % 3 == 2) text.push_back(u' ');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> entry;
    std::vector<char16_t> text;
    BuildEntry(data, size, entry, text);
    static FontFace face;
    face.Assign(entry.empty() ? nullptr : entry.data(), static_cast<int64_t>(entry.size()));

    // A glyph the table keeps must be readable in full.
    volatile uint32_t sum = 0;
    for (char16_t c : text) {
        const FontGlyph* glyph = face.GetGlyph(c);
        if (!glyph) continue;
        const uint8_t* coverage = glyph->Coverage();
        const size_t n = static_cast<size_t>(glyph->Width()) * static_cast<size_t>(glyph->Height());
        for (size_t i = 0; i < n; ++i) sum = sum + coverage[i];
        // The glyph image the font library builds from it.
        if (n == 0 || n > (1u << 16)) continue;
        Image image(glyph->Width(), glyph->Height(), Image::kNoPixels);
        image.SetAlphaFromBytes(coverage);
        if (!image.HasValidRuns()) __builtin_trap();
    }

    text.push_back(0);
    size_t n = 0;
    while (text[n]) ++n;
    std::vector<LineSpan> lines;
    for (int32_t width : {-3, 0, 1, 7, 40, 400}) {
        const int32_t count = face.WrapLines(text.data(), width, &lines, 0x7FFFFFFF);
        // The lines tile the text: each starts where the last ended and none is empty.
        size_t covered = 0;
        for (const LineSpan& line : lines) {
            if (line.start != covered || line.length == 0) __builtin_trap();
            covered += line.length;
        }
        if (count != static_cast<int32_t>(lines.size()) || covered != n) __builtin_trap();
        face.FitChars(text.data(), width);
        std::vector<char16_t> buffer(text);
        face.TruncateToWidth(buffer.data(), buffer.size(), u"...", width);
    }
    sum = sum + static_cast<uint32_t>(face.GetTextWidth(text.data(), -1));
    return 0;
}
