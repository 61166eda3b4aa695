/*
 * Builds a font entry as raw bytes: a four-byte head, a table of four-byte offsets indexed by code
 * point, then the glyph records. AddGlyph appends a record and enters its position through
 * SetOffset, so records may come in any order. OpenFace packs the finished entry into an archive
 * and opens that.
 */
#include "tests/support/HandFont.h"

#include "app/DATFilePool.h"
#include "graphics/FontImageLib.h"
#include "platform/Text.h"
#include "tools/worldgen/lib/ArchiveWriter.h"

namespace handfont {

bool OpenFace(DATFilePool& archives, const std::string& path) {
    worldgen::ArchiveWriter fonts;
    fonts.Add("Face0.fnt", Entry());
    fonts.WriteTo(path);
    return archives.Open(FontImageLib::kFontSlot, platform::FromUtf8(path), true);
}

void SetOffset(std::vector<uint8_t>& entry, uint32_t c, uint32_t offset) {
    // The table starts behind the head: 'a' is 97, so its field is at 4 + 388 = 392. Nothing
    // checks the range; in an entry from Entry the last field, for 0xFFFE, starts at 262140.
    const size_t at = 4 + 4 * static_cast<size_t>(c);
    entry[at] = static_cast<uint8_t>(offset);
    entry[at + 1] = static_cast<uint8_t>(offset >> 8);
    entry[at + 2] = static_cast<uint8_t>(offset >> 16);
    entry[at + 3] = static_cast<uint8_t>(offset >> 24);
}

uint32_t GetOffset(const std::vector<uint8_t>& entry, uint32_t c) {
    const size_t at = 4 + 4 * static_cast<size_t>(c);
    // The top byte is widened first, as shifting 128 or more left by 24 would not fit a signed
    // int.
    return entry[at] | entry[at + 1] << 8 | entry[at + 2] << 16 | static_cast<uint32_t>(entry[at + 3]) << 24;
}

void AddGlyph(std::vector<uint8_t>& entry, uint32_t c, int16_t advance, int16_t top, int16_t left, int16_t bottom,
              int16_t right, const std::vector<uint8_t>& coverage) {
    // Taken before anything is appended, so the entry's size is where the record will start.
    SetOffset(entry, c, static_cast<uint32_t>(entry.size()));
    for (int16_t v : {advance, top, left, bottom, right}) {
        entry.push_back(static_cast<uint8_t>(v & 0xFF));
        entry.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    for (uint8_t byte : coverage) entry.push_back(byte);
}

std::vector<uint8_t> Entry() {
    // Zeroed, so a code point that gets no glyph below keeps offset 0.
    std::vector<uint8_t> e(262144, 0);
    e[0] = 8;  // cell width
    e[1] = 0;
    e[2] = 16;  // line height
    e[3] = 0;
    // 'a' at 262144 = 0x00040000: advance 6, top 3, left 0, bottom 5, right 2.
    const uint8_t letter[] = {6, 0, 3, 0, 0, 0, 5, 0, 2, 0, 255, 128, 64, 0};
    e[4 + 4 * 'a' + 0] = 0x00;
    e[4 + 4 * 'a' + 1] = 0x00;
    e[4 + 4 * 'a' + 2] = 0x04;
    e[4 + 4 * 'a' + 3] = 0x00;
    // Ten bytes of metrics and 2 x 2 of coverage make 14, so the record of 'b' starts at 262158.
    for (uint8_t byte : letter) e.push_back(byte);
    for (uint32_t c : {'b', 'c', 'd', 'e', 'f', 'x'}) AddGlyph(e, c, 6, 3, 0, 5, 2, {255, 128, 64, 0});
    // 'A': advance 7, top 3, left 1, bottom 4, right 3, one row of two bytes.
    AddGlyph(e, 'A', 7, 3, 1, 4, 3, {255, 255});
    // ' ': advance 4, empty box, no coverage bytes.
    AddGlyph(e, ' ', 4, 0, 0, 0, 0, {});
    AddGlyph(e, 'W', 40, 2, 0, 3, 40, std::vector<uint8_t>(40, 255));
    for (uint32_t c : {0xE000u, 0xFEFFu, 0x0001u}) SetOffset(e, c, 0x00040000);
    return e;
}

}  // namespace handfont
