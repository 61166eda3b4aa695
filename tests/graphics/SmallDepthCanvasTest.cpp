/*
 * Checks a canvas that keeps one 16-bit depth cell for each 2 by 2 block of pixels, and the touch
 * grids that record, in cells of 16 by 16 pixels, which parts of a canvas were written. A pixel is
 * drawn when its depth is at least that of its block's cell, and only the pixel at an odd row and
 * odd column stores a depth. The canvas tests run under a fixture that installs a surface factory
 * and the 565 pixel mode before a canvas is made. The random tests skip the canvas: they give
 * equal copies of the same input to a fast routine and its reference and compare what both leave
 * in pixels, cells and mask.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "graphics/AlignedBuffer.h"
#include "graphics/Image.h"
#include "graphics/PixelMode.h"
#include "graphics/SmallDepthCanvas.h"
#include "graphics/SmallDepthSpans.h"
#include "graphics/Surface.h"
#include "graphics/TouchGrid.h"
#include "graphics/WideSpans.h"
#include "tests/graphics/CanvasFixture.h"
#include "tests/support/FreshSeed.h"

namespace {

class SmallDepthCanvasTest : public ::testing::Test {
protected:
    // Declared before the scope that takes its address, so it is built first and destroyed last.
    // Tests also reach it directly to change the surface format.
    SurfaceFactory factory_;
    SurfaceFactoryScope scope_{&factory_};
    PixelModeScope mode_{PixelMode::Rgb565};
};

// Takes cell coordinates, not pixels: pixel (5, 3) belongs to cell (2, 1). The half pitch counts
// cells, so it indexes the depth buffer without scaling.
int16_t Cell(const SmallDepthCanvas& canvas, int cx, int cy) {
    return canvas.GetDepthBuffer()[cy * canvas.GetHalfPitch() + cx];
}

TEST_F(SmallDepthCanvasTest, CellsAndClearing) {
    SmallDepthCanvas canvas(800, 600);
    canvas.Create(0);
    EXPECT_EQ(canvas.GetHalfPitch(), 400);
    EXPECT_EQ(canvas.GetCellRows(), 300);
    // The cells are empty right after Create, with no call to ClearDepth.
    for (int i = 0; i < 400 * 300; ++i) ASSERT_EQ(canvas.GetDepthBuffer()[i], kEmptyDepth);

    // 7 stands for a stored depth, so cells that the partial clear leaves alone can be told from
    // cleared ones.
    std::fill_n(canvas.GetDepthBuffer(), 400 * 300, 7);
    const Rect small = MakeRectLTRB(1, 1, 5, 5);
    canvas.ClearDepth(&small);
    // Both edges of the rectangle are halved and rounded down: 1..5 becomes cells 0 and 1. Cell 0
    // is cleared although pixel 0 lies outside, and cell 2 keeps its 7 although pixel 4 lies
    // inside.
    for (int cy = 0; cy < 4; ++cy)
        for (int cx = 0; cx < 4; ++cx) EXPECT_EQ(Cell(canvas, cx, cy), cx < 2 && cy < 2 ? kEmptyDepth : 7) << cx << "," << cy;
    // A null rectangle clears the whole depth buffer.
    canvas.ClearDepth(nullptr);
    for (int i = 0; i < 400 * 300; ++i) ASSERT_EQ(canvas.GetDepthBuffer()[i], kEmptyDepth);
}

TEST_F(SmallDepthCanvasTest, OddSizesRoundCellsUp) {
    // A surface-backed and an own-buffer canvas (whose pitch is the odd width itself).
    for (bool own : {false, true}) {
        factory_.SetFormat(own ? SurfaceFormat{1, 2, 4} : kFormat565);
        SmallDepthCanvas canvas(7, 5);
        canvas.Create(0);
        // 5 rows need (5 + 1) / 2 = 3 cell rows and 7 columns need 4 cells. The last row and
        // column of cells each cover a single line of pixels.
        EXPECT_EQ(canvas.GetCellRows(), 3);
        EXPECT_EQ(canvas.GetHalfPitch(), 4);
        std::fill_n(canvas.GetDepthBuffer(), 3 * canvas.GetHalfPitch(), 7);
        // Halving the right edge alone would give 7 / 2 = 3 and leave the last column of cells at
        // 7. An edge that reaches the canvas's end has to take in the rounded-up cell.
        const Rect whole = MakeRectLTRB(0, 0, 7, 5);
        canvas.ClearDepth(&whole);
        for (int cy = 0; cy < 3; ++cy)
            for (int cx = 0; cx < 4; ++cx) EXPECT_EQ(Cell(canvas, cx, cy), kEmptyDepth);
        // A rectangle past all four edges is cut to the canvas first. The cells are empty already,
        // so this only checks that the call copes with such bounds.
        const Rect beyond = MakeRectLTRB(-4, -4, 40, 40);
        canvas.ClearDepth(&beyond);

        // The last row and column test against the rounded-up cells.
        FillCanvas(canvas, 0);
        // Cell (3, 2), the last one, covers only pixel (6, 4). With 50 stored there, the image's
        // depth of 40 in its right column fails and its 60 elsewhere would pass.
        canvas.GetDepthBuffer()[2 * canvas.GetHalfPitch() + 3] = 50;
        auto image = MakeImage(3, 3, {{{31, 3}}}, [](int, int) { return uint16_t{0xFFFF}; },
                               [](int x, int) { return static_cast<int16_t>(x == 2 ? 40 : 60); });
        canvas.SetDepthMode(DepthMode::PerPixel);
        canvas.SetDepthWrite(1);
        // DrawImage takes the row before the column, while PixelAt and Cell take x before y.
        canvas.DrawImage(image.get(), 2, 4);  // covers columns 4..6, rows 2..4
        EXPECT_EQ(PixelAt(canvas, 6, 4), 0);  // the last cell of the last row hides it
        EXPECT_EQ(PixelAt(canvas, 5, 4), 0xFFFF);
        EXPECT_EQ(PixelAt(canvas, 6, 3), 0xFFFF);
        EXPECT_EQ(Cell(canvas, 2, 1), 60);  // written by pixel (5, 3)
        EXPECT_EQ(Cell(canvas, 3, 1), kEmptyDepth);  // column 6 is even: no write
        EXPECT_EQ(Cell(canvas, 3, 2), 50);  // row 4 is even: no write
    }
}

// One-pixel images single out each pixel of the block at columns 10..11 and rows 6..7, whose
// shared cell is (5, 3). All four test against that cell, but only pixel (11, 7) may store into
// it.
TEST_F(SmallDepthCanvasTest, BottomRightPixelWritesTheBlock) {
    SmallDepthCanvas canvas(16, 10);
    canvas.Create(0);
    FillCanvas(canvas, 0);
    auto dot = [](int16_t depth) {
        return MakeImage(1, 1, {{{31, 1}}}, [](int, int) { return uint16_t{0xFFFF}; },
                         [depth](int, int) { return depth; });
    };
    canvas.SetDepthMode(DepthMode::PerPixel);
    canvas.SetDepthWrite(1);
    auto at100 = dot(100);
    canvas.DrawImage(at100.get(), 6, 10);  // (10, 6): tests cell (5, 3), writes nothing
    EXPECT_EQ(Cell(canvas, 5, 3), kEmptyDepth);
    canvas.DrawImage(at100.get(), 7, 11);  // (11, 7): writes the cell
    EXPECT_EQ(Cell(canvas, 5, 3), 100);
    auto at99 = dot(99);
    // Pixel (11, 6) lies in the same block, so 99 is compared with the 100 that pixel (11, 7)
    // stored and fails.
    canvas.DrawImage(at99.get(), 6, 11);
    EXPECT_EQ(PixelAt(canvas, 11, 6), 0);  // hidden by the block's depth
    canvas.DrawImage(at100.get(), 7, 10);
    EXPECT_EQ(PixelAt(canvas, 10, 7), 0xFFFF);  // equal depth passes
}

// The mask is recorded for each pixel, the depth only for each block. The mask row must therefore
// come out the same with depth write on or off, while the cells differ.
TEST_F(SmallDepthCanvasTest, MaskWritesOddColumnsOnlyWithDepthWrite) {
    for (uint32_t write : {0u, 1u}) {
        SmallDepthCanvas canvas(8, 2);
        canvas.Create(0);
        FillCanvas(canvas, 0);
        canvas.FillMask(9);
        // GetCellRow is given a canvas row. This canvas is two rows high and has one row of cells,
        // which rows 0 and 1 share.
        int16_t* row1 = canvas.GetCellRow(1);
        // One cell for each pair of columns, against an image depth of 10: 20 and 30 hide their
        // pixels, 0 and -32768 let them through.
        const int16_t stored[4] = {20, 0, -32768, 30};
        std::copy(stored, stored + 4, row1);
        auto image = MakeImage(8, 2, {{{31, 5}, {0, 1}, {31, 2}}}, [](int, int) { return uint16_t{0xFFFF}; },
                               [](int, int) { return int16_t{10}; });
        canvas.SetDepthMode(DepthMode::PerPixel);
        canvas.SetDepthWrite(write);
        canvas.SetMaskWrite(1);
        // Limits drawing to the odd row, the one that can store depth. Row 0 of the mask must then
        // keep its 9, which is checked last.
        const Rect rowOne = MakeRectLTRB(0, 1, 8, 2);
        canvas.SetClipRect(&rowOne, nullptr);
        canvas.DrawImage(image.get(), 0, 0);
        const uint8_t* mask = canvas.GetMaskBuffer() + canvas.GetPitch();
        // Columns 0 and 1 are hidden by 20, columns 2 to 4 pass, column 5 is in the transparent
        // run, and columns 6 and 7 are hidden by 30. Hidden and transparent pixels inside the
        // drawn area get 0, replacing the old 9, rather than being left alone.
        EXPECT_EQ(std::vector<int>(mask, mask + 8), (std::vector<int>{0, 0, 1, 1, 1, 0, 0, 0}));
        // Only cell 1 changes, through column 3. Cell 2 passes the test at column 4, but its odd
        // column 5 is transparent, so nothing stores a depth there.
        EXPECT_EQ(std::vector<int>(row1, row1 + 4),
                  write ? (std::vector<int>{20, 10, -32768, 30}) : (std::vector<int>{20, 0, -32768, 30}));
        EXPECT_EQ(std::vector<int>(canvas.GetMaskBuffer(), canvas.GetMaskBuffer() + 8), std::vector<int>(8, 9));
    }
}

TEST_F(SmallDepthCanvasTest, ModesThatTouchDepth) {
    SmallDepthCanvas canvas(8, 2);
    // Levels run 3 for four pixels, 0 for one and 31 for three, so one draw covers faint,
    // transparent and opaque pixels. The image's depth is 5 everywhere.
    canvas.Create(0);
    auto image = MakeImage(8, 2, {{{3, 4}, {0, 1}, {31, 3}}}, [](int, int) { return uint16_t{0x0841}; },
                           [](int, int) { return int16_t{5}; });
    int16_t* row = canvas.GetCellRow(1);
    // Compared with the depth 5 used below: 5 passes as equal, 6 hides columns 2 and 3, and 0 and
    // 4 pass and may be raised to 5.
    const int16_t stored[4] = {5, 6, 0, 4};
    // Each mode starts from the same pixels and cells, since the draw before it may have changed
    // both. The draw state is not reset and carries over from one part to the next, so the order
    // of the parts matters.
    auto reset = [&](uint16_t value) {
        FillCanvas(canvas, value);
        std::copy(stored, stored + 4, row);
        std::copy(stored, stored + 4, canvas.GetCellRow(0));
    };
    auto pixels = [&](int y) {
        std::vector<int> v;
        for (int x = 0; x < 8; ++x) v.push_back(PixelAt(canvas, x, y));
        return v;
    };

    // Additive: full strength whatever the level; depth only per pixel.
    reset(0x0841);
    canvas.SetDrawMode(DrawMode::Additive);
    canvas.SetDepthMode(DepthMode::PerPixel);
    canvas.SetDepthWrite(1);
    canvas.DrawImage(image.get(), 0, 0);
    // Adding 0x0841 to itself gives 0x1082, with no carry between channels. Columns 0 and 1 reach
    // the full sum although their level is only 3, columns 2 and 3 are hidden by 6, and column 4
    // is transparent.
    EXPECT_EQ(pixels(1), (std::vector<int>{0x1082, 0x1082, 0x0841, 0x0841, 0x0841, 0x1082, 0x1082, 0x1082}));
    // Columns 5 and 7 raise cells 2 and 3 to 5. Cell 1 keeps its 6 because its pixels failed the
    // test.
    EXPECT_EQ(std::vector<int>(row, row + 4), (std::vector<int>{5, 6, 5, 5}));
    reset(0x0841);
    canvas.SetDepthMode(DepthMode::Constant);
    canvas.DrawImage(image.get(), 0, 0);
    // In constant mode an added image is not tested against the cells: columns 2 and 3 now show
    // the sum too, although their cell holds 6.
    EXPECT_EQ(pixels(1), (std::vector<int>{0x1082, 0x1082, 0x1082, 0x1082, 0x0841, 0x1082, 0x1082, 0x1082}));

    // Shadow: by the canvas depth, never writing it.
    reset(0xFFFF);
    canvas.SetDrawMode(DrawMode::Shadow);
    canvas.SetDepth(5);
    canvas.DrawImage(image.get(), 0, 0);
    EXPECT_EQ(pixels(1)[2], 0xFFFF);
    EXPECT_EQ(pixels(1)[4], 0xFFFF);
    EXPECT_NE(pixels(1)[0], 0xFFFF);
    // Depth write is still on from the additive part, yet a shadow leaves all the cells as they
    // were.
    EXPECT_EQ(std::vector<int>(row, row + 4), std::vector<int>(stored, stored + 4));

    // Translucent at alpha 0: nothing; constant depth with mask: the constant for every run.
    reset(0);
    canvas.FillMask(9);
    canvas.SetDrawMode(DrawMode::Translucent);
    canvas.SetAlpha(0);
    canvas.SetMaskWrite(1);
    canvas.DrawImage(image.get(), 0, 0);
    EXPECT_EQ(pixels(1), std::vector<int>(8, 0));
    // At alpha 0 the draw leaves the mask untouched as well: the 9 stays, where a normal draw
    // would have put 0 or 1.
    EXPECT_EQ(canvas.GetMaskBuffer()[canvas.GetPitch()], 9);
    canvas.SetDrawMode(DrawMode::Normal);
    canvas.SetDepthMode(DepthMode::Constant);
    canvas.SetDepth(5);
    canvas.DrawImage(image.get(), 0, 0);
    const uint8_t* mask = canvas.GetMaskBuffer() + canvas.GetPitch();
    // The constant 5 is tested against the cells here, unlike in the additive draw, so columns 2
    // and 3 are hidden. The level 3 run counts as drawn just as the opaque one does.
    EXPECT_EQ(std::vector<int>(mask, mask + 8), (std::vector<int>{1, 1, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(std::vector<int>(row, row + 4), (std::vector<int>{5, 6, 5, 5}));
}

// The fast half-resolution spans against the one-pixel reference on random pieces.
// A touch grid watching a canvas learns of every pixel, depth cell and mask byte the canvas's
// operations change, in the cells of the rectangles it is given; writers from outside lock.
bool InTouched(const TouchGrid& grid, int32_t y, int32_t x) {
    for (const Rect& run : grid.GetTouchedRuns())
        if (Rect::Contains(y, x, run)) return true;
    return false;
}

// Pixels, depth and mask of a canvas that every write shows in (odd size: cut cells at the edges).
void Scribble(SmallDepthCanvas& canvas) {
    for (int32_t y = 0; y < canvas.GetHeight(); ++y)
        for (int32_t x = 0; x < canvas.GetWidth(); ++x)
            canvas.GetPixels()[y * canvas.GetStride() + x] = static_cast<uint16_t>(0x1234 + x * 7 + y * 131);
    // Low enough that the test sprite, with depths 0 to 36, passes everywhere, yet different from
    // an empty cell, so that a depth clear shows up as a change as well.
    for (int32_t i = 0; i < canvas.GetCellRows() * canvas.GetHalfPitch(); ++i) canvas.GetDepthBuffer()[i] = -20000;
    canvas.FillMask(0);
}

// Each case runs one kind of write on a fresh canvas. The state before and after is compared pixel
// by pixel, and whatever changed must lie in a touched cell. The grid may mark more than was
// changed, but a local write must not mark half the canvas.
TEST_F(SmallDepthCanvasTest, ATouchGridSeesEveryWriteOfTheCanvasInTheCellsItMarks) {
    // Each sprite row has 3 transparent, 12 opaque and 6 half-strength pixels, which adds up to
    // its width of 21.
    auto sprite = MakeImage(
        21, 17, {{{0, 3}, {31, 12}, {16, 6}}}, [](int x, int y) { return static_cast<uint16_t>(0x8000 + x * 33 + y); },
        [](int x, int y) { return static_cast<int16_t>(x + y); });
    auto glyph = SolidImage(9, 13, 0x07E0);
    const uint8_t light[4 * 4 * 4] = {200, 10, 90, 0, 30, 30, 30, 0, 255, 255, 255, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        std::function<void(SmallDepthCanvas&)> write;
        bool whole;  // the write may reach anywhere: all touched
    };
    const std::vector<Case> cases = {
        {"an opaque fill, cut by the clip", [](SmallDepthCanvas& c) {
             // Rect lists top, left, bottom, right. What both rectangles share is rows 20..39 and
             // columns 70..149, so the fill is cut on three sides.
             const Rect clip{20, 30, 90, 150}, r{5, 70, 40, 200};
             c.SetClipRect(&clip, nullptr);
             c.FillRect(&r);
         }, false},
        {"a translucent fill", [](SmallDepthCanvas& c) {
             c.SetColor(Color{255, 0, 0, 100});
             const Rect r{33, 17, 35, 99};
             c.FillRect(&r);
         }, false},
        {"an inverted rectangle", [](SmallDepthCanvas& c) {
             const Rect r{61, 3, 77, 4};
             c.InvertRect(&r);
         }, false},
        {"a sprite writing depth and mask", [&](SmallDepthCanvas& c) {
             c.SetDepthMode(DepthMode::PerPixel);
             c.SetDepthWrite(1);
             c.SetMaskWrite(1);
             c.DrawImage(sprite.get(), 47, 91);
         }, false},
        {"a sprite over the canvas's corner", [&](SmallDepthCanvas& c) { c.DrawImage(sprite.get(), 92, 170); }, false},
        {"an added sprite", [&](SmallDepthCanvas& c) {
             c.SetDrawMode(DrawMode::Additive);
             c.DrawImage(sprite.get(), 15, 11);
         }, false},
        {"a shadow", [&](SmallDepthCanvas& c) {
             c.SetDrawMode(DrawMode::Shadow);
             c.SetDepthMode(DepthMode::Constant);
             c.SetDepth(100);
             c.DrawImage(sprite.get(), 3, 60);
         }, false},
        {"a brightened sprite", [&](SmallDepthCanvas& c) {
             c.SetDrawMode(DrawMode::Brighten);
             c.SetColor(Color{200, 200, 200, 255});
             c.DrawImage(sprite.get(), 70, 140);
         }, false},
        {"a translucent sprite", [&](SmallDepthCanvas& c) {
             c.SetDrawMode(DrawMode::Translucent);
             c.SetAlpha(12);
             c.DrawImage(sprite.get(), 30, 120);
         }, false},
        {"glyphs filled with colour", [&](SmallDepthCanvas& c) {
             c.SetDrawMode(DrawMode::ColorFill);
             c.SetColor(Color{255, 255, 0, 255});
             const GlyphPlace glyphs[] = {{glyph.get(), 40, 40}, {glyph.get(), 40, 52}, {glyph.get(), 95, 175}};
             c.DrawGlyphs(glyphs, 3);
         }, false},
        {"a tiled image", [&](SmallDepthCanvas& c) {
             const Rect r{50, 5, 80, 70};
             c.TileImage(glyph.get(), &r);
         }, false},
        {"a depth clear", [](SmallDepthCanvas& c) {
             const Rect r{17, 33, 41, 65};
             c.ClearDepth(&r);
         }, false},
        {"a light grid", [&](SmallDepthCanvas& c) { c.ModulateByGridClipped(light, 2, 2, 16, 24, 16, 77, 130); }, false},
        {"a writer locking the canvas", [](SmallDepthCanvas& c) {
             // Lock hands out the pixels without knowing where they will be written, so the whole
             // canvas counts as touched.
             c.Lock()[5 * c.GetStride() + 180] = 0;
             c.Unlock();
         }, true},
        {"a writer marking what it writes", [](SmallDepthCanvas& c) {
             // LockMarked leaves the marking to the writer: MarkWritten must name each changed
             // area, or the grid would not learn of the write.
             c.LockMarked()[70 * c.GetStride() + 33] = 0;
             c.MarkWritten(Rect{70, 33, 71, 34});
             c.Unlock();
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallDepthCanvas canvas(187, 101);
        canvas.Create(0);
        Scribble(canvas);
        const std::vector<uint16_t> pixels(canvas.GetPixels(), canvas.GetPixels() + 101 * canvas.GetStride());
        const std::vector<int16_t> depth(canvas.GetDepthBuffer(),
                                         canvas.GetDepthBuffer() + canvas.GetCellRows() * canvas.GetHalfPitch());
        const std::vector<uint8_t> mask(canvas.GetMaskBuffer(), canvas.GetMaskBuffer() + 101 * canvas.GetPitch());
        TouchGrid grid;
        // Watching starts after the copies are taken and the canvas is filled, so the filling
        // itself is not recorded and the count starts at 0.
        grid.Watch(&canvas);
        ASSERT_EQ(grid.GetTouchedCount(), 0u);
        canvas.ResetDrawState();
        c.write(canvas);
        int changed = 0;
        for (int32_t y = 0; y < 101; ++y)
            for (int32_t x = 0; x < 187; ++x) {
                const size_t at = static_cast<size_t>(y) * canvas.GetStride();
                // A depth cell is looked up for each of its four pixels, so a changed cell demands
                // that its whole block is touched. Pixels are stepped by the stride, the mask by
                // the pitch and the cells by the half pitch.
                const size_t cell = static_cast<size_t>(y / 2) * canvas.GetHalfPitch() + x / 2;
                const bool written = canvas.GetPixels()[at + x] != pixels[at + x] ||
                                     canvas.GetDepthBuffer()[cell] != depth[cell] ||
                                     canvas.GetMaskBuffer()[static_cast<size_t>(y) * canvas.GetPitch() + x] !=
                                         mask[static_cast<size_t>(y) * canvas.GetPitch() + x];
                if (!written) continue;
                ++changed;
                ASSERT_TRUE(InTouched(grid, y, x)) << x << "," << y;
            }
        // Guards against a case that writes nothing, which would pass the loop above without
        // testing anything.
        EXPECT_GT(changed, 0);
        EXPECT_EQ(grid.IsAllTouched(), c.whole);
        // A local write marks little of the canvas.
        if (!c.whole) {
            // The canvas has 12 by 7 = 84 grid cells, so a local write must touch fewer than 42.
            EXPECT_LT(grid.GetTouchedCount(), grid.GetCellCount() / 2);
        }
    }
}

TEST_F(SmallDepthCanvasTest, ATouchGridJoinsTouchedCellsAlongARowAndLetsGoOfAnEndedCanvas) {
    TouchGrid grid;
    {
        // The inner scope ends the canvas before the grid, so the grid must drop its pointer when
        // the canvas is destroyed.
        Canvas canvas(50, 40);
        canvas.Create(0);
        grid.Watch(&canvas);
        EXPECT_EQ(canvas.GetTouchGrid(), &grid);
        // 50 pixels across need 4 cells of 16 and 40 rows need 3. The last column is 2 pixels wide
        // and the last row 8 high.
        EXPECT_EQ(grid.GetCellCount(), 4u * 3u);
        grid.Mark(Rect{3, 10, 5, 40});    // columns 0 to 2 of row 0
        grid.Mark(Rect{35, 49, 36, 70});  // the last, cut column of the last, cut row
        grid.Mark(Rect{-9, -9, -1, -1});  // outside
        // Neighbouring touched cells in a row form one run, and runs are cut to the canvas: the
        // corner cell ends at row 40 and column 50, not at 48 and 64.
        EXPECT_EQ(grid.GetTouchedRuns(), (std::vector<Rect>{Rect{0, 0, 16, 48}, Rect{32, 48, 40, 50}}));
        EXPECT_EQ(grid.GetTouchedCount(), 4u);
        // Cells 0 and 2 of the middle row: two runs, or one when a gap of a cell joins them.
        grid.Mark(Rect{16, 0, 17, 1});
        grid.Mark(Rect{20, 40, 21, 41});
        EXPECT_EQ(grid.GetTouchedRuns()[1], (Rect{16, 0, 32, 16}));
        EXPECT_EQ(grid.GetTouchedRuns()[2], (Rect{16, 32, 32, 48}));
        // A gap of one cell joins cells 0 and 2 of the middle row, so the run also covers the
        // untouched cell between them.
        EXPECT_EQ(grid.GetTouchedRuns(1), (std::vector<Rect>{Rect{0, 0, 16, 48}, Rect{16, 0, 32, 48}, Rect{32, 48, 40, 50}}));
        // Watching again starts afresh; another canvas takes the grid from the first.
        grid.Watch(&canvas);
        EXPECT_TRUE(grid.GetTouchedRuns().empty());
        Canvas other(10, 10);
        other.Create(0);
        grid.Watch(&other);
        EXPECT_EQ(canvas.GetTouchGrid(), nullptr);
        // Back to the first canvas, so that its destruction is what has to clear the grid's
        // pointer. The other canvas is declared later and goes first.
        grid.Watch(&canvas);
    }
    EXPECT_EQ(grid.GetCanvas(), nullptr);
}


TEST(SmallDepthSpanRandomTest, FastMatchesReference) {
    FRESH_RNG(rng);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int iteration = 0; iteration < 20000; ++iteration) {
        const uint32_t pixelMode = pick(1, 2);
        PixelModeScope mode(pixelMode, pick(0, 5) != 0);
        // The 16-pixel forms, where the processor has them, and the 8-pixel ones.
        const bool wasWide = span::wide::UseWideSpans(pick(0, 1) != 0);
        const int n = pick(1, 45);
        const int column = pick(0, 9);
        // Moves the destination by 0 to 3 pixels against the 8-byte boundaries, so that leading
        // and trailing pixels of different counts occur. Offset and length reach 3 + 45 = 48 at
        // most, within the 64 pixels of the buffer.
        const int offset = pick(0, 3);
        const int routine = pick(0, 3);
        const uint8_t level = static_cast<uint8_t>(pick(0, 2) == 0 ? 31 : pick(1, 31));
        AlignedBuffer<uint16_t> dstA(64), dstB(64), src(64);
        // Cells are counted from canvas column 0, so they have to cover column + n pixels: at
        // column 9 with 45 pixels the last index is 53 / 2 = 26, and 28 cells are held.
        std::vector<int16_t> image(n), cellsA((column + n) / 2 + 1), cellsB;
        std::vector<uint8_t> maskA(n, 5), maskB;
        for (int i = 0; i < n; ++i) {
            src.Data()[i] = static_cast<uint16_t>(rng());
            dstA.Data()[offset + i] = dstB.Data()[offset + i] = static_cast<uint16_t>(rng());
            image[i] = static_cast<int16_t>(pick(-4, 4));
        }
        // Cells and image depths share a narrow range, which makes passing, failing and equal
        // depths all frequent. About one cell in eight holds the lowest 16-bit value.
        for (auto& c : cellsA) c = static_cast<int16_t>(pick(0, 7) == 0 ? -32768 : pick(-5, 5));
        cellsB = cellsA;
        maskB = maskA;
        const bool withDepth = pick(0, 3) != 0, withMask = withDepth && pick(0, 1);
        const uint32_t write = pick(0, 1);
        const int16_t depthOffset = static_cast<int16_t>(pick(-2, 2));
        const int16_t constant = static_cast<int16_t>(pick(-3, 3));
        for (bool fast : {true, false}) {
            uint16_t* dst = (fast ? dstA : dstB).Data() + offset;
            int16_t* cells = fast ? cellsA.data() : cellsB.data();
            uint8_t* mask = fast ? maskA.data() : maskB.data();
            SpanParams p{dst, src.Data(), n, level, withDepth ? cells : nullptr,
                         routine == 1 ? &constant : image.data(), write, depthOffset, withMask ? mask : nullptr};
            // A column of -1 goes with a null depth row. The shadow routine below takes the real
            // column and the cells in either case, as it always tests depth.
            const int col = withDepth ? column : -1;
            switch (routine) {
                case 0: (fast ? SmallDepthBlendSpan : reference::SmallDepthBlendSpan)(col, &p); break;
                case 1: (fast ? SmallDepthBlendSpanConstDepth : reference::SmallDepthBlendSpanConstDepth)(col, &p); break;
                case 2:
                    (fast ? SmallDepthAddSpan : reference::SmallDepthAddSpan)(col, dst, src.Data(), n, withDepth ? cells : nullptr,
                                                                             image.data(), write, depthOffset);
                    break;
                case 3: (fast ? SmallDepthShadowSpan : reference::SmallDepthShadowSpan)(column, dst, n, level, cells, constant); break;
            }
        }
        // Puts the old setting back before the assertions, since a failing one leaves the function
        // at once. The value returned is the setting this iteration used, which the message
        // reports.
        const bool wide = span::wide::UseWideSpans(wasWide);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(dstA.Data()[offset + i], dstB.Data()[offset + i]) << (wide ? "wide " : "") << "routine " << routine << " n " << n << " column " << column << " pixel " << i;
            ASSERT_EQ(maskA[i], maskB[i]) << "routine " << routine << " pixel " << i;
        }
        // The whole row of cells is compared, including any before the starting column, so a store
        // outside the span would show.
        ASSERT_EQ(cellsA, cellsB) << "routine " << routine << " n " << n << " column " << column;
    }
}

TEST(SmallDepthSpanTest, ExactInsideTheDepthTestGroupedWithout) {
    PixelModeScope mode(PixelMode::Rgb565);
    // Seven translucent pixels starting 2 pixels before an 8-byte boundary, without depth.
    AlignedBuffer<uint16_t> buffer(16), white(16);
    std::fill_n(white.Data(), 16, 0xFFFF);
    uint16_t* dst = buffer.Data() + 2;
    SpanParams p{dst, white.Data(), 7, 16, nullptr, nullptr, 0, 0, nullptr};
    SmallDepthBlendSpan(-1, &p);
    // The boundary falls after two pixels. Those two and the last one give 31 * 16 / 31 = 16 in
    // red and blue, hence 0x8410; the four in the aligned group get 15, as 31 * 16 / 32 would,
    // hence 0x7BEF.
    const std::vector<int> grouped = {0x8410, 0x8410, 0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF, 0x8410};
    EXPECT_EQ(std::vector<int>(dst, dst + 7), grouped);
    // With a depth row every pixel takes the division by 31.
    std::fill_n(buffer.Data(), 16, 0);
    std::vector<int16_t> cells(8, kEmptyDepth);
    const int16_t depth[7] = {};
    p.canvasDepth = cells.data();
    p.imageDepth = depth;
    // Column 2 and seven pixels use cells 1 to 4. They are empty, so the image depth of 0 passes
    // everywhere and only the blending differs from the first call.
    SmallDepthBlendSpan(2, &p);
    EXPECT_EQ(std::vector<int>(dst, dst + 7), std::vector<int>(7, 0x8410));
}

}  // namespace

namespace {

// Whole images under the depth cells against one reference span call per run: random runs
// (glyph-like and long), clipped on either side or not, with image depths or one constant depth,
// depth write on and off, with and without a mask, each run's level or one alpha, at any canvas
// row and column (odd rows write, even rows do not), both modes, translucency on and off.
TEST(SmallDepthSpanRandomTest, WholeImagesMatchReference) {
    FRESH_RNG(rng);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int iteration = 0; iteration < 3000; ++iteration) {
        PixelModeScope mode(static_cast<uint32_t>(pick(1, 2)), pick(0, 3) != 0);
        const bool wasWide = span::wide::UseWideSpans(pick(0, 1) != 0);
        const bool longRuns = pick(0, 1);
        // Now and then wider than the fast path's row segment of 512 pixels.
        const int w = pick(1, !longRuns ? 20 : pick(0, 19) == 0 ? 1100 : 90), h = pick(1, 6);
        Image image(w, h, Image::kWithDepth);
        Image::AlphaFiller filler(w, h);
        filler.Begin();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w;) {
                // Cut to what is left of the row, so the runs of each row add up to exactly w.
                const int n = std::min(longRuns ? pick(1, 40) : pick(1, 4), w - x);
                const int roll = pick(0, 3);
                filler.AddRun(static_cast<uint8_t>(roll == 0 ? 0 : roll == 1 ? 31 : pick(1, 30)), static_cast<uint16_t>(n));
                x += n;
            }
            filler.EndRow();
            for (int x = 0; x < w; ++x) {
                image.GetPixels()[y * image.GetPitch() + x] = static_cast<uint16_t>(rng());
                image.GetDepthPlane()[y * image.GetPitch() + x] = static_cast<int16_t>(pick(-4, 4));
            }
        }
        filler.Finish(image);
        const int left = pick(0, 2) == 0 ? pick(0, w - 1) : 0;
        // Drawn from left + 1 upwards, so at least one column remains; likewise top is at most h -
        // 1, which leaves at least one row.
        const int right = pick(0, 2) == 0 ? pick(left + 1, w) : w;
        const int top = pick(0, h - 1), rows = h - top;
        const int column = pick(0, 5), canvasTop = pick(0, 3);
        // The canvas is 9 columns wider and one row higher than the image needs. Since whole
        // buffers are compared, a write past the right or lower edge shows as a difference.
        const int canvasWidth = column + (right - left) + 9, canvasHeight = canvasTop + rows + 1;
        const int halfPitch = canvasWidth / 2 + 1, cellRows = canvasHeight / 2 + 1;
        std::vector<uint16_t> pixelsA(static_cast<size_t>(canvasWidth * canvasHeight));
        std::vector<int16_t> cellsA(static_cast<size_t>(halfPitch * cellRows));
        std::vector<uint8_t> maskA(pixelsA.size());
        for (auto& p : pixelsA) p = static_cast<uint16_t>(rng());
        for (auto& c : cellsA) c = static_cast<int16_t>(pick(-5, 5));
        for (auto& m : maskA) m = static_cast<uint8_t>(pick(0, 1));
        std::vector<uint16_t> pixelsB = pixelsA;
        std::vector<int16_t> cellsB = cellsA;
        std::vector<uint8_t> maskB = maskA;
        const bool constant = pick(0, 3) == 0, withMask = pick(0, 1);
        const int16_t constDepth = static_cast<int16_t>(pick(-4, 4)), offset = static_cast<int16_t>(pick(-2, 2));
        const uint8_t alpha = static_cast<uint8_t>(pick(0, 1) ? 0 : pick(1, 31));
        const uint32_t write = static_cast<uint32_t>(pick(0, 1));
        // The pixel and depth pointers start at the clipped corner, while the row table's runs are
        // counted from the image's column 0. That is why left and right are passed along as well.
        const size_t at = static_cast<size_t>(top * image.GetPitch() + left);
        for (const bool fast : {true, false}) {
            uint16_t* pixels = (fast ? pixelsA : pixelsB).data();
            // Pixels and mask are passed as pointers to the first drawn pixel, but the cells as
            // the whole buffer with row and column beside it. A pointer to a cell could not tell
            // whether the start is odd or even, and that decides which pixels store depth.
            const CellImageBlit blit{
                ImageBlit{image.GetRowTable() + top, image.GetPixels() + at, image.GetPitch(),
                          pixels + canvasTop * canvasWidth + column, canvasWidth, left, right, rows, alpha, 0, 0,
                          nullptr, 0, 0},
                constant ? nullptr : image.GetDepthPlane() + at,
                &constDepth,
                offset,
                (fast ? cellsA : cellsB).data(),
                halfPitch,
                canvasTop,
                column,
                write,
                withMask ? (fast ? maskA : maskB).data() + canvasTop * canvasWidth + column : nullptr,
                canvasWidth};
            (fast ? SmallDepthBlendImage : reference::SmallDepthBlendImage)(&blit);
        }
        const bool wide = span::wide::UseWideSpans(wasWide);
        ASSERT_EQ(pixelsA, pixelsB) << (wide ? "wide " : "") << w << "x" << h << " columns " << left << ".." << right
                                    << " at " << canvasTop << "," << column;
        ASSERT_EQ(cellsA, cellsB) << w << "x" << h;
        ASSERT_EQ(maskA, maskB) << w << "x" << h;
    }
}

}  // namespace

// Two grids watching one canvas, each from its own moment: a write reaches both, either lets go
// without the other losing the canvas, and the canvas's end lets go of both.
TEST_F(SmallDepthCanvasTest, TouchGridsWatchingOneCanvasEachSeeItsWrites) {
    // Declared outside the block so that all three outlive the canvas and can be asked afterwards
    // whether they let go of it.
    TouchGrid first;
    TouchGrid second;
    TouchGrid third;
    {
        Canvas canvas(64, 48);
        canvas.Create(0);
        first.Watch(&canvas);
        second.Watch(&canvas);
        const Rect a{2, 2, 3, 3};
        canvas.FillRect(&a);
        first.Watch(&canvas);  // afresh for the first only
        const Rect b{40, 50, 41, 51};
        canvas.FillRect(&b);
        // Rows 40 and columns 50 fall in cell row 2 and cell column 3, which spans 32..48 by
        // 48..64. The first grid no longer holds the cell of the earlier fill, because watching
        // again emptied it.
        EXPECT_EQ(first.GetTouchedRuns(), (std::vector<Rect>{Rect{32, 48, 48, 64}}));
        EXPECT_EQ(second.GetTouchedRuns(), (std::vector<Rect>{Rect{0, 0, 16, 16}, Rect{32, 48, 48, 64}}));
        // The middle one of three lets go; the ends still see everything, a lock as the whole.
        third.Watch(&canvas);
        second.Forget();
        canvas.Lock();
        canvas.Unlock();
        EXPECT_TRUE(first.IsAllTouched());
        EXPECT_TRUE(third.IsAllTouched());
        EXPECT_FALSE(second.IsAllTouched());
        // The first (the chain's end) lets go, the newest still sees a write.
        first.Forget();
        third.Watch(&canvas);
        canvas.FillRect(&a);
        EXPECT_EQ(third.GetTouchedCount(), 1u);
        // Forget also empties the grid: it was touched all over by the lock, and now counts
        // nothing and misses the later fill.
        EXPECT_EQ(first.GetTouchedCount(), 0u);
        // Watches again so that two grids are attached when the canvas ends, and both must lose
        // their pointer.
        second.Watch(&canvas);
    }
    EXPECT_EQ(second.GetCanvas(), nullptr);
    EXPECT_EQ(third.GetCanvas(), nullptr);
}

// One grid hands what it saw written to the others of its canvas: each gains exactly the cells
// it lacked (its count too), itself unchanged; one that counts the canvas all touched stays so,
// and a grid all touched makes the others so.
TEST_F(SmallDepthCanvasTest, ATouchGridMarksItsCellsInTheOtherGridsOfItsCanvas) {
    Canvas canvas(64, 64);
    canvas.Create(0);
    TouchGrid whole;
    TouchGrid source;
    TouchGrid other;
    whole.Watch(&canvas);
    source.Watch(&canvas);
    other.Watch(&canvas);
    whole.MarkAll();  // the chain's end: the others are not marked
    const Rect a{2, 2, 3, 3};
    const Rect b{20, 40, 40, 60};
    const Rect c{33, 1, 34, 2};
    canvas.FillRect(&c);
    canvas.FillRect(&a);
    // Empties the source after the first two fills, so the cell of c is known to the other grid
    // but not to the source.
    source.Watch(&canvas);
    canvas.FillRect(&b);
    canvas.FillRect(&a);
    const std::vector<Rect> sourceRuns = source.GetTouchedRuns();
    source.MarkInOthers();
    EXPECT_EQ(source.GetTouchedRuns(), sourceRuns);
    // Fill a gives cell (0, 0), b gives columns 2 and 3 of rows 1 and 2, and c gives the first
    // cell of row 2: six in all. The cell of a was filled twice and handed over again, yet it
    // counts once.
    EXPECT_EQ(other.GetTouchedRuns(), (std::vector<Rect>{Rect{0, 0, 16, 16}, Rect{16, 32, 32, 64}, Rect{32, 0, 48, 16},
                                                          Rect{32, 32, 48, 64}}));
    EXPECT_EQ(other.GetTouchedCount(), 6u);
    EXPECT_TRUE(whole.IsAllTouched());
    // IsRowTouched takes a row of cells, not of pixels. Rows -1 and 4 lie outside the four cell
    // rows and answer false instead of reading past the grid.
    for (const auto& [row, touched] :
         std::vector<std::pair<int32_t, bool>>{{-1, false}, {0, true}, {1, true}, {2, true}, {3, false}, {4, false}})
        EXPECT_EQ(source.IsRowTouched(row), touched) << row;
    source.MarkAll();
    EXPECT_TRUE(source.IsRowTouched(3));
    // Starts the other grid from nothing, so being touched all over afterwards can only come from
    // the source handing it on.
    other.Watch(&canvas);
    source.MarkInOthers();
    EXPECT_TRUE(other.IsAllTouched());
}

// Cells wholly inside an area (a cell cut short by the canvas's edge counts when the area reaches
// that edge) count as untouched in one grid only; a grid touched all over is so cell by cell.
TEST_F(SmallDepthCanvasTest, ATouchGridUnmarksTheCellsWhollyInsideAnArea) {
    Canvas canvas(64, 40);  // 4 x 3 cells, the last row 8 pixels high
    canvas.Create(0);
    TouchGrid grid;
    TouchGrid other;
    other.Watch(&canvas);
    // Watches after the other grid, so its MarkAll reaches that one too. The check that the other
    // stays touched all over relies on this order.
    grid.Watch(&canvas);
    grid.MarkAll();
    struct Case {
        Rect area;
        size_t cleared;
    };
    // The cases run in order on the same grid. One cell exactly is cleared; starting a row late or
    // ending a column early clears none; the cut corner cell goes when the area reaches row 40;
    // the larger area covers only that cell, already cleared, hence 0.
    const Case cases[] = {
        {Rect{16, 16, 32, 32}, 1}, {Rect{17, 16, 32, 32}, 0}, {Rect{16, 16, 32, 31}, 0},
        {Rect{30, 48, 40, 64}, 1}, {Rect{30, 48, 90, 99}, 0}, {Rect{-5, -5, 16, 16}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(grid.UnmarkInside(c.area), c.cleared) << c.area.top << "," << c.area.left;
    EXPECT_FALSE(grid.IsAllTouched());
    // 12 cells less the three cleared ones.
    EXPECT_EQ(grid.GetTouchedCount(), 9u);
    EXPECT_TRUE(other.IsAllTouched());
    grid.MarkOwn(Rect{16, 16, 17, 17});
    EXPECT_EQ(grid.GetTouchedCount(), 10u);
    other.Watch(&canvas);
    // Covers the whole canvas, and still the other grid counts nothing: MarkOwn stays with the
    // grid it is called on.
    grid.MarkOwn(Rect{0, 0, 40, 64});
    EXPECT_EQ(other.GetTouchedCount(), 0u);
}
