// The test world's fonts as the client sees them: the generator is run into a temporary folder,
// and every text of its string table, Korean, Japanese and Chinese included, must have a glyph
// for each character in every face and leave pixels where it is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/DATFile.h"
#include "app/DATFilePool.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImagePool.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"

namespace {

// Draws every distinct character of the generated string table with the real font code and counts
// the nonzero pixels that land on an off-screen canvas. The world folder is set up once for the
// suite, while the archive pool, image pool, canvas and font library are rebuilt for each test.
// FontImageLib is handed none of the others, so SetUp has to open both archives and make the
// canvas current before a test draws. The helpers work directly on the canvas of the running test,
// so each measurement relies on an earlier Clear.
constexpr int kWidth = 800;
constexpr int kHeight = 64;

class FontWorldTest : public ::testing::Test {
protected:
    // Stores the result instead of asserting, so that SetUp can report a failed world in each test
    // that needs it.
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir();
        generated_ = testsupport::LinkWorld(dir_->Join("client"));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(generated_) << "the world generator failed";
        pool_ = std::make_unique<DATFilePool>();
        ASSERT_TRUE(pool_->Open(0, platform::FromUtf8(dir_->Join("client/Basic.dat")), false));
        ASSERT_TRUE(pool_->Open(FontImageLib::kFontSlot, platform::FromUtf8(dir_->Join("client/Font.dat")), true));
        images_ = std::make_unique<ImagePool>([] { return 1000u; });
        canvas_ = std::make_unique<Canvas>(kWidth, kHeight);
        canvas_->Create(0);
        // The canvas that was current before is kept, because TearDown has to put it back.
        previousCanvas_ = Canvas::SetCurrent(canvas_.get());
        canvas_->SetColor(Color{255, 255, 255, 255});
        fonts_ = std::make_unique<FontImageLib>();
    }
    // Undoes SetUp in reverse order. The earlier canvas becomes current again before this one is
    // destroyed, so the current pointer never refers to a dead canvas. It also runs after a failed
    // SetUp, when some of these pointers may still be null; resetting them is then harmless.
    void TearDown() override {
        fonts_.reset();
        Canvas::SetCurrent(previousCanvas_);
        canvas_.reset();
        images_.reset();
        pool_.reset();
    }

    // Every line of the string table, headers included, as the client would read its units.
    std::vector<std::u16string> StringTableLines() {
        DATFile file;
        file.OpenByName(0, u"Strings.txt");
        // A negative size is raised to 0 before the cast, which would otherwise turn it into a
        // huge allocation.
        std::vector<uint8_t> bytes(static_cast<size_t>(std::max(file.GetSize(), 0)));
        file.Lock();
        EXPECT_TRUE(file.Read(bytes.data(), -1));
        file.Unlock();
        std::vector<std::u16string> lines(1);
        // The first 16-bit unit is skipped, and an odd byte at the end is left out because a unit
        // needs both of its bytes.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            // The low byte comes first: 0x5C followed by 0xD5 gives 0xD55C, the syllable 한.
            const auto c = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
            if (c == u'\r' || c == u'\n') {
                // A new line is opened only after a non-empty one, so CR LF ends one line, not
                // two, and blank lines vanish.
                if (!lines.back().empty()) lines.emplace_back();
            } else {
                lines.back().push_back(c);
            }
        }
        if (lines.back().empty()) lines.pop_back();
        return lines;
    }

    // Whole rows at a time: the test sweeps thousands of characters, and per-pixel accessor
    // calls cost seconds in the unoptimised sanitizer build.
    void Clear() {
        uint16_t* pixels = canvas_->Lock();
        const int stride = canvas_->GetStride();
        // The stride counts pixels, not bytes, since it is added to a uint16_t pointer; only
        // memset needs the size in bytes.
        for (int y = 0; y < kHeight; ++y) std::memset(pixels + y * stride, 0, sizeof(uint16_t) * kWidth);
        canvas_->Unlock();
    }
    // Inked pixels in columns [left, right).
    int Inked(int left, int right) {
        int n = 0;
        const uint16_t* pixels = canvas_->Lock();
        const int stride = canvas_->GetStride();
        // Glyph boxes may reach past the canvas edge, so the range is clamped to keep the reads
        // inside the row.
        const int from = std::max(left, 0), to = std::min(right, kWidth);
        for (int y = 0; y < kHeight; ++y) {
            const uint16_t* row = pixels + y * stride;
            for (int x = from; x < to; ++x) n += row[x] != 0;
        }
        canvas_->Unlock();
        return n;
    }

    static testsupport::TempDir* dir_;
    static bool generated_;
    std::unique_ptr<DATFilePool> pool_;
    std::unique_ptr<ImagePool> images_;
    std::unique_ptr<Canvas> canvas_;
    Canvas* previousCanvas_ = nullptr;
    std::unique_ptr<FontImageLib> fonts_;
};

testsupport::TempDir* FontWorldTest::dir_ = nullptr;
bool FontWorldTest::generated_ = false;

TEST_F(FontWorldTest, EveryFaceHoldsEveryCharacterOfTheStringTable) {
    const auto lines = StringTableLines();
    // Without this an empty table would let the loops below pass without checking anything.
    ASSERT_GT(lines.size(), 10u);
    bool korean = false, kana = false, han = false;
    for (const auto& line : lines)
        for (char16_t c : line) {
            // The three ranges are the Hangul syllables, hiragana with katakana, and the CJK
            // unified ideographs.
            korean |= c >= 0xAC00 && c <= 0xD7A3;
            kana |= c >= 0x3040 && c <= 0x30FF;
            han |= c >= 0x4E00 && c <= 0x9FFF;
        }
    ASSERT_TRUE(korean && kana && han) << "the string table should hold Korean, Japanese and Chinese lines";

    for (int face = 0; face < FontImageLib::kFaceCount; ++face) {
        fonts_->SetFace(face);
        uint16_t cell = 0, lineHeight = 0;
        fonts_->GetCellSize(&cell, &lineHeight);
        EXPECT_GT(cell, 0) << "face " << face;
        EXPECT_GT(lineHeight, 0) << "face " << face;
        // Starts empty for each face, so a character is drawn once per face, while its advance is
        // checked at every occurrence.
        std::set<char16_t> checked;
        for (const auto& line : lines) {
            Clear();
            int32_t pen = 4;
            for (char16_t c : line) {
                Rect box;
                uint16_t advance = 0;
                fonts_->GetGlyph(c, 0, &box, &advance);
                EXPECT_GT(advance, 0) << "face " << face << " has no glyph for U+" << std::hex << int(c);
                // A space leaves no ink, so it is exempt from drawing but still has to advance the
                // pen.
                if (c != u' ' && checked.insert(c).second) {
                    // Each character leaves ink between its pen position and its advance.
                    const int32_t drawnAt = pen;
                    const int32_t moved = fonts_->DrawText(std::u16string(1, c).c_str(), Point{lineHeight + 8, drawnAt}, -1);
                    EXPECT_EQ(moved, advance);
                    EXPECT_GT(Inked(drawnAt + box.left, drawnAt + box.right), 0)
                        << "face " << face << " draws nothing for U+" << std::hex << int(c);
                }
                pen += advance;
                // Restarts on a clean canvas once the pen is past column 760, which leaves the
                // next glyph at least 40 columns.
                if (pen > kWidth - 40) {
                    Clear();
                    pen = 4;
                }
            }
            Clear();
            // The whole line may be wider than the canvas: the returned width must still agree
            // with GetTextWidth, while the ink is counted only in the visible columns.
            const int32_t width = fonts_->DrawText(line.c_str(), Point{lineHeight + 8, 0}, -1);
            EXPECT_EQ(width, fonts_->GetTextWidth(line.c_str(), -1));
            EXPECT_GT(Inked(0, kWidth), 0);
        }
    }
}

TEST_F(FontWorldTest, FacesKeepTheirLayoutNumbers) {
    // Layouts depend on these: cell width (a full-width character) and line height per face.
    const uint16_t expected[4][2] = {{12, 16}, {13, 17}, {16, 20}, {13, 17}};
    for (int face = 0; face < 4; ++face) {
        fonts_->SetFace(face);
        uint16_t cell = 0, lineHeight = 0;
        fonts_->GetCellSize(&cell, &lineHeight);
        EXPECT_EQ(cell, expected[face][0]);
        EXPECT_EQ(lineHeight, expected[face][1]);
        Rect box;
        uint16_t advance = 0;
        fonts_->GetGlyph(u'한', 0, &box, &advance);
        EXPECT_GE(box.top, 0) << "a glyph should start inside its line cell";
        EXPECT_LE(box.bottom, lineHeight);
    }
}

}  // namespace
