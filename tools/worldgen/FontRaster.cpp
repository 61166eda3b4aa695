#include "tools/worldgen/FontRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <iconv.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "graphics/FontFace.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/FontWriter.h"

namespace worldgen {

const FontFaceLayout kFontFaces[4] = {
    // pixel size, bold, cell width, line height, baseline
    {12, false, 12, 16, 12},
    {13, false, 13, 17, 13},
    {16, false, 16, 20, 16},
    {13, true, 13, 17, 13},
};

namespace {

constexpr const char* kLatinRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kLatinBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kHangulRegular = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
constexpr const char* kHangulBold = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";
constexpr const char* kCjk = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

enum Source { kLatin, kHangul, kCjkSource, kSourceCount };

bool IsHangul(char16_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7A3);
}

bool IsCjk(char16_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

// The fonts to try for a character, best first: a script's own design, so that mixed lines
// look even, then the others for what it lacks. The CJK font holds only a handful of Hangul
// syllables; the Korean font has them all.
std::vector<Source> SourcesFor(char16_t c) {
    if (IsHangul(c)) return {kHangul, kCjkSource, kLatin};
    if (IsCjk(c)) return {kCjkSource, kHangul, kLatin};
    return {kLatin, kCjkSource, kHangul};
}

// Every character of a double-byte code page in the given lead and trail byte ranges: the
// common Hangul syllables and Han characters of the national character sets, as the system's
// own converter knows them.
void AddCodePageRange(std::set<char16_t>& out, const char* codePage, unsigned leadFirst, unsigned leadLast,
                      unsigned trailFirst, unsigned trailLast) {
    iconv_t cd = iconv_open("UTF-16LE", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no converter for ") + codePage);
    for (unsigned lead = leadFirst; lead <= leadLast; ++lead) {
        for (unsigned trail = trailFirst; trail <= trailLast; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char outBytes[8];
            char* inPtr = in;
            char* outPtr = outBytes;
            size_t inLeft = 2;
            size_t outLeft = sizeof outBytes;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) continue;
            if (sizeof outBytes - outLeft != 2) continue;
            const auto c = static_cast<char16_t>(static_cast<uint8_t>(outBytes[0]) | static_cast<uint8_t>(outBytes[1]) << 8);
            if (c >= 0x80 && IsGlyphCodePoint(c)) out.insert(c);
        }
    }
    iconv_close(cd);
}

void AddRange(std::set<char16_t>& out, char16_t first, char16_t last) {
    for (uint32_t c = first; c <= last; ++c) out.insert(static_cast<char16_t>(c));
}

struct Library {
    FT_Library handle = nullptr;
    Library() {
        if (FT_Init_FreeType(&handle)) throw std::runtime_error("FreeType does not start");
    }
    ~Library() { FT_Done_FreeType(handle); }
};

struct Face {
    FT_Face handle = nullptr;
    Face(FT_Library library, const char* path, int pixelSize) {
        if (FT_New_Face(library, path, 0, &handle))
            throw std::runtime_error(std::string("cannot read the font ") + path);
        if (FT_Set_Pixel_Sizes(handle, 0, static_cast<FT_UInt>(pixelSize)))
            throw std::runtime_error(std::string("no size ") + std::to_string(pixelSize) + " in " + path);
    }
    ~Face() { FT_Done_Face(handle); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
};

bool Rasterise(FT_Face face, FT_UInt index, bool embolden, const FontFaceLayout& layout, FontGlyphData& glyph) {
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP)) return false;
    FT_GlyphSlot slot = face->glyph;
    if (embolden) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.advance = static_cast<int16_t>((slot->advance.x + 32) >> 6);
    glyph.coverage.clear();
    if (bitmap.rows == 0 || bitmap.width == 0) {
        glyph.top = glyph.left = glyph.bottom = glyph.right = 0;
        return true;
    }
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    glyph.top = static_cast<int16_t>(layout.baseline - slot->bitmap_top);
    glyph.left = static_cast<int16_t>(slot->bitmap_left);
    glyph.bottom = static_cast<int16_t>(glyph.top + static_cast<int>(bitmap.rows));
    glyph.right = static_cast<int16_t>(glyph.left + static_cast<int>(bitmap.width));
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        glyph.coverage.insert(glyph.coverage.end(), src, src + bitmap.width);
    }
    return true;
}

}  // namespace

std::set<char16_t> FontCharacters(std::u16string_view texts) {
    std::set<char16_t> out;
    AddRange(out, 0x20, 0x7E);
    AddRange(out, 0xA0, 0xFF);
    AddRange(out, 0x2010, 0x2027);  // dashes, quotes, bullets, ellipsis
    AddRange(out, 0x2030, 0x203B);  // per mille, primes, reference mark
    AddRange(out, 0x2190, 0x2199);  // arrows
    out.insert({0x20AC, 0x2122, 0x2116, 0x2103, 0x00D7, 0x00F7});
    out.insert({0x25A0, 0x25A1, 0x25B2, 0x25B3, 0x25B6, 0x25BC, 0x25BD, 0x25C0, 0x25C6, 0x25C7, 0x25CB, 0x25CE,
                0x25CF, 0x2605, 0x2606, 0x2660, 0x2661, 0x2663, 0x2665, 0x266A});
    AddRange(out, 0x3000, 0x303F);  // CJK punctuation
    AddRange(out, 0x3041, 0x3096);  // Hiragana
    AddRange(out, 0x309B, 0x30FF);  // Katakana
    AddRange(out, 0x3131, 0x318E);  // Hangul letters
    AddRange(out, 0xFF01, 0xFF5E);  // full-width forms
    AddRange(out, 0xFFE0, 0xFFE6);
    // The 2350 Hangul syllables of the Korean set, its Han characters, and the first levels of
    // the Japanese and simplified Chinese sets and the common traditional Chinese set.
    AddCodePageRange(out, "CP949", 0xB0, 0xC8, 0xA1, 0xFE);
    AddCodePageRange(out, "CP949", 0xCA, 0xFD, 0xA1, 0xFE);
    AddCodePageRange(out, "CP932", 0x88, 0x98, 0x40, 0xFC);
    AddCodePageRange(out, "GBK", 0xB0, 0xD7, 0xA1, 0xFE);
    AddCodePageRange(out, "BIG5", 0xA4, 0xC6, 0x40, 0xFE);
    for (char16_t c : texts)
        if (IsGlyphCodePoint(c) && !(c >= 0xD800 && c <= 0xDFFF)) out.insert(c);
    return out;
}

std::vector<std::vector<uint8_t>> RasteriseFontFaces(const std::set<char16_t>& characters) {
    Library library;
    std::vector<std::vector<uint8_t>> entries;
    for (const FontFaceLayout& layout : kFontFaces) {
        Face latin(library.handle, layout.bold ? kLatinBold : kLatinRegular, layout.pixelSize);
        Face hangul(library.handle, layout.bold ? kHangulBold : kHangulRegular, layout.pixelSize);
        Face cjk(library.handle, kCjk, layout.pixelSize);
        Face* const sources[kSourceCount] = {&latin, &hangul, &cjk};
        FontFaceData data;
        data.cellWidth = layout.cellWidth;
        data.lineHeight = layout.lineHeight;
        for (char16_t c : characters) {
            // Only code units that a face can give a glyph; surrogates are drawn one unit at a
            // time and have no picture of their own.
            if (!IsGlyphCodePoint(c) || (c >= 0xD800 && c <= 0xDFFF)) continue;
            for (Source source : SourcesFor(c)) {
                const FT_UInt index = FT_Get_Char_Index(sources[source]->handle, c);
                if (index == 0) continue;
                // The CJK font has no bold design: the bold face thickens its outlines.
                const bool embolden = layout.bold && source == kCjkSource;
                FontGlyphData glyph;
                if (Rasterise(sources[source]->handle, index, embolden, layout, glyph)) data.glyphs[c] = std::move(glyph);
                break;
            }
        }
        entries.push_back(WriteFontEntry(data));
    }
    return entries;
}

void WriteFontArchive(const std::filesystem::path& path, std::u16string_view texts) {
    const auto faces = RasteriseFontFaces(FontCharacters(texts));
    ArchiveWriter archive;
    // Entry numbers follow the sorted names, so face n is entry n.
    for (size_t i = 0; i < faces.size(); ++i) archive.Add("Face" + std::to_string(i) + ".fnt", faces[i]);
    archive.WriteTo(path);
}

}  // namespace worldgen
