/*
 * Checks how a FontFace reads a font entry held in memory, measures and breaks text with it, and
 * rejects entries or glyph records that do not hold together. Most tests take the hand-made entry,
 * change it if needed, hand it to the face through the fixture's Load and then query the face. In
 * that entry 'a', 'b' and 'c' advance 6 pixels each and a space 4, which the expected widths and
 * line breaks build on. A last test writes an entry with the FontWriter, checks its bytes and
 * reads it back through a face.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics/FontFace.h"
#include "tests/support/HandFont.h"
#include "tools/worldgen/lib/FontWriter.h"

namespace {

// Owns the bytes next to the face that reads them. entry_ is declared first, so it is destroyed
// after face_.
class FontFaceTest : public ::testing::Test {
protected:
    // Assign gets a raw pointer and a length, so the bytes are first copied into entry_, where
    // they last until the next Load. The caller's vector may be a temporary.
    void Load(const std::vector<uint8_t>& entry) {
        entry_ = entry;
        face_.Assign(entry_.data(), static_cast<int64_t>(entry_.size()));
    }
    std::vector<uint8_t> entry_;
    FontFace face_;
};

TEST_F(FontFaceTest, ReadsHeaderAndGlyphRecords) {
    Load(handfont::Entry());
    EXPECT_EQ(face_.GetCellWidth(), 8);
    EXPECT_EQ(face_.GetLineHeight(), 16);
    const FontGlyph* a = face_.GetGlyph('a');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Advance(), 6);
    // Rect lists top, left, bottom, right, with bottom and right exclusive. This box is two rows
    // by two columns, so Coverage()[3] is its last pixel.
    EXPECT_EQ(a->Box(), (Rect{3, 0, 5, 2}));
    EXPECT_EQ(a->Coverage()[0], 255);
    EXPECT_EQ(a->Coverage()[3], 0);
    const FontGlyph* big = face_.GetGlyph('A');
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Box(), (Rect{3, 1, 4, 3}));
    EXPECT_EQ(face_.GetGlyph('z'), nullptr);
}

// Each listed unit is pointed at the sound record of 'a', so a null result can only come from the
// code unit itself. 0xF900, the first unit after the private use range, gets the same record and
// does have a glyph.
TEST_F(FontFaceTest, CodeUnitsOutsideTheGlyphRangesHaveNoGlyphWhateverTheEntrySays) {
    auto entry = handfont::Entry();
    for (uint32_t c : {0x7Fu, 0x9Fu, 0x2028u, 0x2029u, 0xF8FFu, 0xFFFDu, 0xFFFEu})
        handfont::SetOffset(entry, c, handfont::GetOffset(entry, 'a'));
    handfont::SetOffset(entry, 0xF900, handfont::GetOffset(entry, 'a'));
    Load(entry);
    for (char16_t c : {u'\u0001', u'\u007F', u'\u009F', u'\u2028', u'\u2029', u'\uE000', u'\uF8FF', u'\uFEFF',
                       u'\uFFFD', u'\uFFFE'}) {
        EXPECT_EQ(face_.GetGlyph(c), nullptr) << std::hex << int(c);
    }
    // The length -1 measures up to the zero at the end, and units without a glyph add no width.
    const char16_t privateUse[] = {0xE000, 0xFEFF, 0};
    EXPECT_EQ(face_.GetTextWidth(privateUse, -1), 0);
    EXPECT_NE(face_.GetGlyph(0xF900), nullptr);
}

TEST_F(FontFaceTest, EmptyBoxIsKeptAndAdvances) {
    Load(handfont::Entry());
    const FontGlyph* space = face_.GetGlyph(' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->Width(), 0);
    // 6 + 4 + 6: the space has nothing to draw but still moves the pen.
    EXPECT_EQ(face_.GetTextWidth(u"a a", -1), 16);
}

// AddGlyph takes the advance, then top, left, bottom and right, then the coverage. 'w' has to stay
// the last glyph added, because its two coverage bytes must end exactly where the entry ends.
TEST_F(FontFaceTest, DamagedGlyphRecordsAreNoGlyphs) {
    auto entry = handfont::Entry();
    handfont::AddGlyph(entry, 't', 6, 5, 0, 3, 2, {});      // bottom above top
    handfont::AddGlyph(entry, 'u', 6, 0, 4, 2, 1, {});      // right left of left
    handfont::AddGlyph(entry, 'v', 6, 0, 0, 100, 100, {1, 2, 3});  // coverage runs past the end
    handfont::AddGlyph(entry, 'w', 6, 0, 0, 1, 2, {9, 9});  // exactly at the end: sound
    // Taken after the last AddGlyph, so the offsets below are measured from the final end. A
    // record header is 10 bytes, so size - 9 leaves it one byte short.
    const auto size = static_cast<uint32_t>(entry.size());
    handfont::SetOffset(entry, 'p', size);                  // record starts at the end
    handfont::SetOffset(entry, 'q', size - 9);              // record header cut short
    handfont::SetOffset(entry, 'r', 0xFFFFFFF0u);           // far past the end
    handfont::SetOffset(entry, 's', 3);                     // inside the header: reads as a glyph
    Load(entry);
    for (char16_t c : {u'p', u'q', u'r', u't', u'u', u'v'}) EXPECT_EQ(face_.GetGlyph(c), nullptr) << char(c);
    EXPECT_NE(face_.GetGlyph('w'), nullptr);
    // Offset 3 lies inside the entry; what it reads is odd but bounded, so it stays.
    EXPECT_NE(face_.GetGlyph('s'), nullptr);
    EXPECT_NE(face_.GetGlyph('a'), nullptr);
}

TEST_F(FontFaceTest, MissingOrShortEntryGivesAFaceWithoutGlyphs) {
    auto entry = handfont::Entry();
    // One byte less than the 262144-byte header. The whole entry is refused, and even the line
    // height reads as 0.
    entry.resize(262143);
    Load(entry);
    EXPECT_EQ(face_.GetGlyphCount(), 0u);
    EXPECT_EQ(face_.GetLineHeight(), 0);
    EXPECT_EQ(face_.GetTextWidth(u"abc", -1), 0);
    std::vector<LineSpan> lines;
    // No unit has a width, so the whole text fits on one line of width 10.
    EXPECT_EQ(face_.WrapLines(u"abc def", 10, &lines, 100), 1);

    face_.Assign(nullptr, -1);
    EXPECT_EQ(face_.GetGlyphCount(), 0u);
    EXPECT_EQ(face_.GetGlyph('a'), nullptr);

    // A header with no glyphs at all is a sound, empty face.
    Load(std::vector<uint8_t>(262144, 0));
    EXPECT_EQ(face_.GetGlyphCount(), 0u);
}

// Assigning again keeps nothing of the face before: no glyph of the old entry stays reachable.
TEST_F(FontFaceTest, AssigningAgainForgetsTheEarlierGlyphs) {
    Load(handfont::Entry());
    ASSERT_NE(face_.GetGlyph('a'), nullptr);
    const size_t full = face_.GetGlyphCount();
    auto other = handfont::Entry();
    // An offset of 0 means no glyph. With all of them cleared and only 'w' added, 'a' could be
    // found only if something of the first face had survived.
    for (uint32_t c = 0; c < 0x10000; ++c) handfont::SetOffset(other, c, 0);
    handfont::AddGlyph(other, 'w', 6, 0, 0, 1, 2, {9, 9});
    Load(other);
    EXPECT_EQ(face_.GetGlyph('a'), nullptr);
    EXPECT_NE(face_.GetGlyph('w'), nullptr);
    EXPECT_EQ(face_.GetGlyphCount(), 1u);
    Load(handfont::Entry());
    // The count is back at its first value, so glyphs are counted afresh on each Assign and do not
    // add up.
    EXPECT_EQ(face_.GetGlyphCount(), full);
    face_.Assign(nullptr, -1);
    EXPECT_EQ(face_.GetGlyph('a'), nullptr);
    EXPECT_EQ(face_.GetGlyphCount(), 0u);
}

TEST_F(FontFaceTest, WidthAndFitting) {
    Load(handfont::Entry());
    EXPECT_EQ(face_.GetTextWidth(u"", -1), 0);
    EXPECT_EQ(face_.GetTextWidth(u"abc", -1), 18);
    EXPECT_EQ(face_.GetTextWidth(u"abc", 2), 12);
    // A zero ends the text even when the given length reaches beyond it, so 'c' is not measured.
    EXPECT_EQ(face_.GetTextWidth(u"ab\0c", 4), 12);
    EXPECT_EQ(face_.FitChars(u"abc", 18), 3);  // equal still fits
    EXPECT_EQ(face_.FitChars(u"abc", 17), 2);
    // The unit without a glyph takes no width but counts as a character: it and 'a' make 2 within
    // 6 pixels. The escape takes exactly four digits, so "abc" stays three letters.
    EXPECT_EQ(face_.FitChars(u"\uE000abc", 6), 2);
    EXPECT_EQ(face_.FitChars(u"Wa", 0), 0);
}

// Expected lines are pairs of start and length. Spaces and line breaks count in the length of the
// line they end.
struct WrapCase {
    const char16_t* text;
    int32_t width;
    int32_t maxLines;
    std::vector<std::pair<uint32_t, uint32_t>> lines;
};

// In "abc def" at width 22 the letters and the space take 18 + 4 = 22, 'd' no longer fits, and the
// break falls after the space. Further spaces stay on the line even beyond the width, hence length
// 6 for three of them. "ab cdef" goes back to its last space. A carriage return and a line feed
// each end a line.
TEST_F(FontFaceTest, WrapLines) {
    Load(handfont::Entry());
    const WrapCase cases[] = {
        {u"", 100, 100, {}},
        {u"a\r\nb", 100, 100, {{0, 2}, {2, 1}, {3, 1}}},
        {u"abc", 18, 100, {{0, 3}}},
        {u"abcdef", 20, 100, {{0, 3}, {3, 3}}},
        {u"abc def", 22, 100, {{0, 4}, {4, 3}}},
        {u"abc   def", 22, 100, {{0, 6}, {6, 3}}},
        {u"ab cdef", 25, 100, {{0, 3}, {3, 4}}},
        {u"a\nb\nc\nd\ne", 100, 2, {{0, 2}, {2, 2}}},
        {u"a\nb", 100, 0, {}},
        {u"\uE000\uE000", 1, 100, {{0, 2}}},
        // Wider than the line, or a width of nothing: one unit per line, never stuck.
        {u"WWa", 30, 100, {{0, 1}, {1, 1}, {2, 1}}},
        {u"abc", 0, 100, {{0, 1}, {1, 1}, {2, 1}}},
        {u"ab", -5, 100, {{0, 1}, {1, 1}}},
    };
    for (const auto& c : cases) {
        // The vector starts with a leftover line to show that WrapLines replaces the contents,
        // also when the result is empty.
        std::vector<LineSpan> lines{{9, 9}};
        const int32_t n = face_.WrapLines(c.text, c.width, &lines, c.maxLines);
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (const auto& l : lines) got.emplace_back(l.start, l.length);
        EXPECT_EQ(got, c.lines) << "width " << c.width;
        EXPECT_EQ(n, static_cast<int32_t>(c.lines.size()));
    }
}

// The capacity counts 16-bit units and includes the terminating zero.
struct TruncateCase {
    const char16_t* text;
    const char16_t* suffix;
    int32_t width;
    size_t capacity;
    const char16_t* result;
};

// 'x' is 6 wide. At width 30 the suffix "xx" leaves 18, enough for "abc"; at 35 five of them leave
// 5, too little for a letter. In the last case the capacity decides: 7 less the zero and five
// suffix units leaves one letter.
TEST_F(FontFaceTest, TruncateToWidthStaysInsideTheBuffer) {
    Load(handfont::Entry());
    const TruncateCase cases[] = {
        {u"abcdef", u"xx", 36, 7, u"abcdef"},
        {u"abcdef", u"xx", 30, 7, u"abcxx"},
        {u"abcdef", u"xxxxx", 35, 7, u"xxxxx"},
        // A suffix longer than the buffer is cut to it.
        {u"abcdef", u"xxxxxxxxxxxx", 10, 7, u"xxxxxx"},
        // Zero-width suffix units: the width lets five letters stay, the buffer only one.
        {u"abcdef", u"\uE000\uE000\uE000\uE000\uE000", 30, 7, u"a\uE000\uE000\uE000\uE000\uE000"},
    };
    for (const auto& c : cases) {
        // Four marks follow the capacity, and the check at the end of the loop expects them
        // unchanged.
        std::u16string buffer(c.capacity + 4, u'#');
        std::u16string text(c.text);
        std::copy(text.begin(), text.end(), buffer.begin());
        if (c.capacity > text.size()) buffer[text.size()] = 0;
        face_.TruncateToWidth(buffer.data(), c.capacity, c.suffix, c.width);
        EXPECT_EQ(std::u16string(buffer.c_str()), c.result);
        EXPECT_EQ(buffer.substr(c.capacity), u"####") << "wrote past the buffer";
    }
    std::u16string zero(u"abc");
    // With capacity 0 there is no room even for a terminating zero, so the text must stay as it
    // is.
    face_.TruncateToWidth(zero.data(), 0, u"x", 1);
    EXPECT_EQ(zero, u"abc");
}

TEST(FontWriterTest, WritesTheEntryLayout) {
    worldgen::FontFaceData face;
    // The two bytes of each value differ, so the checks below show that the low byte comes first.
    face.cellWidth = 0x0102;
    face.lineHeight = 0x0304;
    face.glyphs['B'] = {-2, 1, -1, 2, 1, {7, 8}};
    face.glyphs[' '] = {5, 0, 0, 0, 0, {}};
    const auto bytes = worldgen::WriteFontEntry(face);
    ASSERT_EQ(bytes.size(), 262144u + 10 + 10 + 2);
    EXPECT_EQ(bytes[0], 0x02);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[2], 0x04);
    EXPECT_EQ(bytes[3], 0x03);
    // The records lie in code unit order, the space before 'B', although 'B' was put in first.
    EXPECT_EQ(handfont::GetOffset(bytes, ' '), 262144u);
    EXPECT_EQ(handfont::GetOffset(bytes, 'B'), 262154u);
    EXPECT_EQ(handfont::GetOffset(bytes, 'A'), 0u);
    const std::vector<uint8_t> b(bytes.begin() + 262154, bytes.end());
    // Advance, top, left, bottom and right as 16-bit values, low byte first, then the coverage: -2
    // is FE FF and -1 is FF FF. The box is one row of two columns, so two coverage bytes follow.
    EXPECT_EQ(b, (std::vector<uint8_t>{0xFE, 0xFF, 1, 0, 0xFF, 0xFF, 2, 0, 1, 0, 7, 8}));

    FontFace read;
    read.Assign(bytes.data(), static_cast<int64_t>(bytes.size()));
    ASSERT_NE(read.GetGlyph('B'), nullptr);
    EXPECT_EQ(read.GetGlyph('B')->Box(), (Rect{1, -1, 2, 1}));
    EXPECT_EQ(read.GetAdvance('B'), -2);
    EXPECT_EQ(read.GetGlyphCount(), 2u);
}

}  // namespace
