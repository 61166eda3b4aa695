/*
 * Draws text through FontImageLib onto a small canvas and checks which pixels were set, how far
 * the pen moved and which glyph images the image store holds. The fixture writes a font archive to
 * a temporary directory, opens it in a file pool, sets up an image store with a clock the tests
 * move by hand, and makes its canvas the current one. Nothing passes these objects to
 * FontImageLib, so they have to exist before it is used. Expected positions follow from the
 * hand-made entry: line height 16 and an advance of 6 for 'a'.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/DATFilePool.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/Image.h"
#include "graphics/ImagePool.h"
#include "graphics/PixelMode.h"
#include "platform/Text.h"
#include "tests/support/HandFont.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/FontWriter.h"

namespace {

constexpr int kCanvasSize = 64;

// A Font archive of three entries: face 0 the hand-written entry, face 1 one made by the
// writer with a larger line height, face 2 an entry cut short inside its header. Face 3 has no
// entry at all.
std::vector<uint8_t> WrittenFace() {
    worldgen::FontFaceData face;
    face.cellWidth = 10;
    face.lineHeight = 20;
    // Advance 9, then a box of rows 2 to 3 and columns 0 to 2, which needs 2 x 3 = 6 coverage
    // bytes. The advance and line height differ from face 0, so a mix-up of faces shows in the
    // metrics.
    face.glyphs['a'] = {9, 2, 0, 4, 3, std::vector<uint8_t>(6, 255)};
    return worldgen::WriteFontEntry(face);
}

class FontImageLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        worldgen::ArchiveWriter fonts;
        fonts.Add("Face0.fnt", handfont::Entry());
        fonts.Add("Face1.fnt", WrittenFace());
        auto cut = handfont::Entry();
        cut.resize(1000);
        fonts.Add("Face2.fnt", cut);
        fonts.WriteTo(dir_.Join("Font.dat"));
        pool_ = std::make_unique<DATFilePool>();
        ASSERT_TRUE(pool_->Open(FontImageLib::kFontSlot, platform::FromUtf8(dir_.Join("Font.dat")), true));
        // A store that keeps nothing past the age: age eviction shows at once.
        images_ = std::make_unique<ImagePool>([this] { return now_; }, 0);
        canvas_ = std::make_unique<Canvas>(kCanvasSize, kCanvasSize);
        canvas_->Create(0);
        // The earlier current canvas is kept so that TearDown can put it back.
        previousCanvas_ = Canvas::SetCurrent(canvas_.get());
        Clear();
        canvas_->SetColor(Color{255, 255, 255, 255});
        fonts_ = std::make_unique<FontImageLib>();
        fonts_->SetFace(0);
    }
    // Takes things down in the reverse order of SetUp. The current canvas is switched back before
    // canvas_ is freed, so the current canvas never points at a destroyed one.
    void TearDown() override {
        fonts_.reset();
        Canvas::SetCurrent(previousCanvas_);
        canvas_.reset();
        images_.reset();
        pool_.reset();
    }

    // Sets the pixels to 0, the value that Inked takes for not drawn.
    void Clear() {
        uint16_t* pixels = canvas_->Lock();
        for (int y = 0; y < kCanvasSize; ++y)
            for (int x = 0; x < kCanvasSize; ++x) pixels[y * canvas_->GetStride() + x] = 0;
        canvas_->Unlock();
    }
    // The row comes first here, in the same order as the Rect and Point values in these tests.
    uint16_t Pixel(int y, int x) {
        uint16_t* pixels = canvas_->Lock();
        const uint16_t value = pixels[y * canvas_->GetStride() + x];
        canvas_->Unlock();
        return value;
    }
    // The drawn pixels' bounding rows and columns; an empty Rect when nothing was drawn.
    Rect Inked() {
        // Starts inside out, so the first drawn pixel sets all four sides. Bottom and right are
        // one past the last drawn pixel.
        Rect r{kCanvasSize, kCanvasSize, -1, -1};
        bool any = false;
        for (int y = 0; y < kCanvasSize; ++y)
            for (int x = 0; x < kCanvasSize; ++x)
                if (Pixel(y, x)) {
                    any = true;
                    r.top = std::min(r.top, y);
                    r.left = std::min(r.left, x);
                    r.bottom = std::max(r.bottom, y + 1);
                    r.right = std::max(r.right, x + 1);
                }
        return any ? r : Rect{};
    }

    testsupport::TempDir dir_;
    // Read by the image store's clock function through this fixture; adding to it is how a test
    // lets time pass.
    uint32_t now_ = 20000;
    std::unique_ptr<DATFilePool> pool_;
    std::unique_ptr<ImagePool> images_;
    std::unique_ptr<Canvas> canvas_;
    Canvas* previousCanvas_ = nullptr;
    std::unique_ptr<FontImageLib> fonts_;
};

TEST_F(FontImageLibTest, DrawsTheGlyphBelowTheLineTopByItsBoxTop) {
    // Line height 16, 'A' has top 3 and left 1: drawn at y = 20 its first row is 7.
    EXPECT_EQ(fonts_->DrawText(u"A", Point{20, 10}, -1), 7);
    // The given y is the bottom of the line: 20 - 16 + 3 = 7. The box's left side of 1 moves the
    // ink to column 11, and the box is two columns wide.
    EXPECT_EQ(Inked(), (Rect{7, 11, 8, 13}));
    EXPECT_EQ(Pixel(7, 11), Pixel(7, 12));
    EXPECT_NE(Pixel(7, 11), 0);
    // DrawText leaves the canvas in ColorFill mode, so a caller that needs another mode has to set
    // it again.
    EXPECT_EQ(canvas_->GetDrawMode(), DrawMode::ColorFill);
}

TEST_F(FontImageLibTest, CoverageBecomesAlphaLevels) {
    // 'a' rows 3..5, coverage 255, 128 / 64, 0: levels 31, 16, 8, 0.
    fonts_->DrawText(u"a", Point{16, 0}, -1);
    // Asks for the image after the draw has made it, so the array is expected to be complete.
    ImageArray* array = fonts_->GetGlyphImage('a', fonts_->LoadFace().GetGlyph('a'));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetState(0), ImageArray::kComplete);
    const Image* image = array->GetImage(0);
    // A glyph image has no colours of its own, just rows of runs with levels; the canvas's colour
    // fills them.
    EXPECT_EQ(image->GetPixels(), nullptr);
    const uint8_t* const* rows = image->GetRowTable();
    EXPECT_EQ(RunLevel(rows[0]), 31);
    // Each run takes two bytes here, so + 2 reaches the second one. Neighbouring pixels have
    // different levels and therefore form separate runs.
    EXPECT_EQ(RunLevel(rows[0] + 2), 16);
    EXPECT_EQ(RunLevel(rows[1]), 8);
    EXPECT_EQ(RunLevel(rows[1] + 2), 0);
    EXPECT_TRUE(image->IsTransparentAt(1, 1));
}

TEST_F(FontImageLibTest, UnitsWithoutGlyphsDrawNothingAndSpacesOnlyMoveThePen) {
    EXPECT_EQ(fonts_->DrawText(u"\uE000\uFEFF\u0001", Point{20, 0}, -1), 0);
    EXPECT_EQ(Inked(), Rect{});
    EXPECT_EQ(fonts_->DrawText(u" ", Point{20, 0}, -1), 4);
    EXPECT_EQ(Inked(), Rect{});
    // The space moves the second letter 4 pixels beyond the first one's advance.
    EXPECT_EQ(fonts_->DrawText(u"a a", Point{16, 0}, -1), 16);
    // The second 'a' starts at 6 + 4 = 10 and is two pixels wide, so the ink ends before column
    // 12.
    EXPECT_EQ(Inked(), (Rect{3, 0, 5, 12}));
    EXPECT_EQ(fonts_->DrawText(u"aaaa", Point{16, 0}, 2), 12);
    EXPECT_EQ(fonts_->DrawText(u"", Point{16, 0}, -1), 0);
}

TEST_F(FontImageLibTest, DrawTextInRectPlacesLinesDownwards) {
    // Width 22 breaks "abc def" after the space. The first line's bottom is 1 + 16, so its
    // letters take rows 4 and 5; the second line's bottom is 16 + 3 lower (rows 23 and 24).
    const Rect rect{1, 2, 60, 24};
    fonts_->DrawTextInRect(u"abc def", &rect, 3);
    // The third letter of a line starts at 2 + 6 + 6 = 14 and is two pixels wide, hence the right
    // side at 16.
    EXPECT_EQ(Inked(), (Rect{4, 2, 25, 16}));
    EXPECT_NE(Pixel(23, 2), 0);
    EXPECT_EQ(Pixel(10, 2), 0);
}

TEST_F(FontImageLibTest, AnEvictedGlyphImageIsMadeAgain) {
    fonts_->DrawText(u"a", Point{16, 0}, -1);
    EXPECT_EQ(images_->GetArrayCount(), 1u);
    fonts_->DrawText(u"aa", Point{16, 0}, -1);
    EXPECT_EQ(images_->GetArrayCount(), 1u) << "a drawn glyph's image is reused";
    now_ += 10001;
    images_->EvictStale();
    EXPECT_EQ(images_->GetArrayCount(), 0u);
    Clear();
    fonts_->DrawText(u"a", Point{16, 0}, -1);
    EXPECT_EQ(images_->GetArrayCount(), 1u);
    EXPECT_EQ(Inked(), (Rect{3, 0, 5, 2}));
}

// 240 frames of 250 ms make 60000 ms.
TEST_F(FontImageLibTest, AGlyphDrawnEveryFrameOutlivesAgeEvictionAndOthersDoNot) {
    // Frames of 250 ms over a minute, the store's age eviction after each: the glyph drawn on
    // every frame keeps its one image, the one drawn only at the start is dropped.
    fonts_->DrawText(u"ab", Point{16, 0}, -1);
    ImageArray* kept = fonts_->GetGlyphImage('a', fonts_->LoadFace().GetGlyph('a'));
    for (int frame = 0; frame < 240; ++frame) {
        // The draw stands between the clock step and the eviction, so 'a' has been used at the
        // current time when the store looks for stale images.
        now_ += 250;
        fonts_->DrawText(u"a", Point{16, 0}, -1);
        images_->EvictStale();
    }
    EXPECT_EQ(images_->GetArrayCount(), 1u);
    // The same pointer shows that the image was kept all along and not dropped and made anew.
    EXPECT_EQ(fonts_->GetGlyphImage('a', fonts_->LoadFace().GetGlyph('a')), kept);
}

// Here the store empties itself without any time passing, so the library cannot go by the clock to
// know whether a glyph's image still exists.
TEST_F(FontImageLibTest, AGlyphDroppedOtherThanByAgeIsMadeAgain) {
    fonts_->DrawText(u"a", Point{16, 0}, -1);
    images_->EvictAll();
    Clear();
    fonts_->DrawText(u"a", Point{16, 0}, -1);
    EXPECT_EQ(images_->GetArrayCount(), 1u);
    EXPECT_EQ(Inked(), (Rect{3, 0, 5, 2}));
}

// Widths and line breaks come from the face's records alone, so measuring text costs no image
// memory.
TEST_F(FontImageLibTest, MeasuringNeverMakesImages) {
    std::vector<LineSpan> lines;
    fonts_->GetTextWidth(u"abc", -1);
    fonts_->WrapLines(u"abc def", 10, &lines, 100);
    fonts_->FitChars(u"abc", 10);
    EXPECT_EQ(images_->GetArrayCount(), 0u);
}

TEST_F(FontImageLibTest, FacesAndTheirMetrics) {
    uint16_t width = 0;
    uint16_t height = 0;
    fonts_->GetCellSize(&width, &height);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 16);
    // Either output may be null.
    fonts_->GetCellSize(nullptr, nullptr);
    Rect box;
    uint16_t advance = 0;
    // Both results are those of 'A' alone; the second unit changes neither.
    fonts_->GetGlyph('A', 'b', &box, &advance);
    EXPECT_EQ(box, (Rect{3, 1, 4, 3}));
    EXPECT_EQ(advance, 7);
    // The outputs still hold the values of 'A' from the call before, so the zeros show that a
    // missing glyph clears them.
    fonts_->GetGlyph('z', 0, &box, &advance);
    EXPECT_EQ(box, Rect{});
    EXPECT_EQ(advance, 0);

    fonts_->SetFace(1);
    EXPECT_EQ(fonts_->GetLineHeight(), 20);
    EXPECT_EQ(fonts_->GetTextWidth(u"aa", -1), 18);
    fonts_->SetFace(0);
    // Going back to face 0 gives 2 x 6 again after 2 x 9 for face 1, so the metrics follow the
    // chosen face.
    EXPECT_EQ(fonts_->GetTextWidth(u"aa", -1), 12);
}

TEST_F(FontImageLibTest, ShortAndMissingFaceEntriesGiveFacesWithoutGlyphs) {
    for (int face : {2, 3}) {
        fonts_->SetFace(face);
        EXPECT_EQ(fonts_->GetTextWidth(u"abc", -1), 0);
        EXPECT_EQ(fonts_->DrawText(u"abc", Point{20, 0}, -1), 0);
        std::vector<LineSpan> lines;
        EXPECT_EQ(fonts_->WrapLines(u"abc", 10, &lines, 10), 1);
        char16_t text[8] = u"abc";
        // The text measures 0 and so fits even a width of 0; it stays whole and no suffix is
        // added.
        fonts_->TruncateToWidth(text, 8, u"..", 0);
        EXPECT_EQ(std::u16string(text), u"abc");
    }
    EXPECT_EQ(Inked(), Rect{});
}

TEST_F(FontImageLibTest, FacesOutsideTheRangeAreIgnored) {
    fonts_->SetFace(2);
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // in an int.
    for (int face : {4, -1, 0x7FFFFFFF, -2147483647 - 1}) {
        fonts_->SetFace(face);
        EXPECT_EQ(fonts_->GetFace(), 2);
    }
    FontImageLib fresh;
    EXPECT_EQ(fresh.GetFace(), -1);
    // With no face chosen yet, a number out of range selects face 0, whereas above it left the
    // chosen face in place.
    fresh.SetFace(9);
    EXPECT_EQ(fresh.GetFace(), 0);
    EXPECT_EQ(fresh.GetLineHeight(), 16);
}

// The pool has no archive open, and no image store or canvas is made either, so measuring and
// drawing have to manage without all three.
TEST(FontImageLibWithoutArchive, MeasuresNothingAndDrawsNothing) {
    DATFilePool pool;
    FontImageLib fonts;
    fonts.SetFace(1);
    EXPECT_EQ(fonts.GetTextWidth(u"abc", -1), 0);
    EXPECT_EQ(fonts.GetLineHeight(), 0);
    EXPECT_EQ(fonts.DrawText(u"abc", Point{10, 10}, -1), 0);
}

}  // namespace
