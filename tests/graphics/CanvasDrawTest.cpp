/*
 * Draws images, tiles, brightness grids and glyph lines through Canvas and compares the pixels
 * with a simple per-pixel model or with words worked out by hand. An image is stored as rows of
 * runs, each with a level from 0 (transparent) to 31 (opaque), and the draw mode decides how that
 * level is used. Clipping, depth and mask settings then decide which pixels are touched. Canvas
 * settings last from one draw to the next, so the order of the setter calls matters. The final
 * test uses DrawImage as the yardstick for DrawGlyphs.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/PixelMode.h"
#include "graphics/SmallDepthCanvas.h"
#include "graphics/WideSpans.h"
#include "tests/graphics/CanvasFixture.h"
#include "tests/support/FreshSeed.h"

namespace {

// Gives the pixels of a small image different words, none of them the background 0. Rows are 0x40
// apart, so x must stay below 64 unless the image has a single row.
uint16_t Distinct(int x, int y) { return static_cast<uint16_t>(0x1000 + y * 0x40 + x); }

// The level of image pixel (x, y), read from its runs.
int LevelAt(const Image& image, int x, int y) {
    // Adds up run lengths until the end passes x, so runs of length 0 are passed over. x must lie
    // inside the row, since nothing stops the walk at its end.
    const uint8_t* run = image.GetRowTable()[y];
    for (int end = 0;; run += 2) {
        end += static_cast<int>(RunLength(run));
        if (end > x) return RunLevel(run);
    }
}

class CanvasDrawTest : public ::testing::Test {
protected:
    PixelModeScope mode_{PixelMode::Rgb565};
};

// Opaque draws against a model: canvas pixel = image pixel where the placed image, the clip and a
// nonzero run meet, else untouched.
TEST_F(CanvasDrawTest, RunWalkClipsAtEverySide) {
    // The second row is wholly transparent, and the third has a run of length 0 between two opaque
    // ones. The lengths in a row add up to the width 6.
    const std::vector<Runs> rows = {{{31, 2}, {0, 2}, {31, 2}}, {{0, 6}}, {{31, 1}, {0, 0}, {31, 4}, {0, 1}},
                                    {{0, 3}, {31, 3}}};
    auto image = MakeImage(6, 4, rows, Distinct);
    // Points are y first: {-1, -3} hangs over the top and left edges, {6, 7} over the bottom and
    // right ones, and {-4, 9} lies wholly above the canvas.
    const Point positions[] = {{0, 0}, {-1, -3}, {6, 7}, {-2, 5}, {5, -5}, {-4, 9}, {2, 3}};
    // The third clip is the single pixel (3, 2).
    const Rect clips[] = {MakeRectLTRB(0, 0, 10, 8), MakeRectLTRB(1, 1, 9, 7), MakeRectLTRB(3, 2, 4, 3),
                          MakeRectLTRB(4, 0, 10, 2)};
    for (bool small : {false, true}) {
        for (const Rect& clip : clips) {
            for (const Point& at : positions) {
                std::unique_ptr<Canvas> canvas = small ? std::make_unique<SmallDepthCanvas>(10, 8) : std::make_unique<Canvas>(10, 8);
                canvas->Create(0);
                FillCanvas(*canvas, 0);
                canvas->SetClipRect(&clip, nullptr);
                canvas->DrawImage(image.get(), at.y, at.x);
                for (int y = 0; y < 8; ++y) {
                    for (int x = 0; x < 10; ++x) {
                        const int ix = x - at.x, iy = y - at.y;
                        // LevelAt is asked last, so it sees only coordinates inside the image.
                        const bool shown = Rect::Contains(y, x, clip) && ix >= 0 && ix < 6 && iy >= 0 && iy < 4 &&
                                           LevelAt(*image, ix, iy) != 0;
                        ASSERT_EQ(PixelAt(*canvas, x, y), shown ? Distinct(ix, iy) : 0)
                            << "small " << small << " at " << at.x << "," << at.y << " clip " << clip.left << ","
                            << clip.top << " pixel " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST_F(CanvasDrawTest, LongRunsOfAnImageWiderThanTheCanvas) {
    // At x -2044 the canvas shows pixels 2044 to 2046 from the end of the long run, three
    // transparent ones, then 2050 to 2053. The left cut falls inside a run, and the run of length
    // 0 behind it must not shift the rest.
    auto image = MakeImage(2100, 1, {{{31, 2047}, {0, 0}, {0, 3}, {31, 50}}}, Distinct);
    Canvas canvas(10, 1);
    canvas.Create(0);
    FillCanvas(canvas, 0);
    canvas.DrawImage(image.get(), 0, -2044);
    const uint16_t expected[10] = {Distinct(2044, 0), Distinct(2045, 0), Distinct(2046, 0), 0, 0, 0,
                                   Distinct(2050, 0), Distinct(2051, 0), Distinct(2052, 0), Distinct(2053, 0)};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(PixelAt(canvas, x, 0), expected[x]) << x;
    // A null image must be accepted.
    canvas.DrawImage(nullptr, 0, 0);
}

TEST_F(CanvasDrawTest, DrawImageAtKeepsTheSourceInsideTheImage) {
    auto image = MakeImage(6, 3, {{{31, 6}}}, Distinct);
    struct Case {
        Point p;
        Rect dest;
    };
    // The source point is y first. With {1, 4} only image columns 4 and 5 and rows 1 and 2 exist,
    // so just canvas x 2 to 3 and y 2 to 3 are drawn. With {-1, -2} the image's corner lands at x
    // 3, y 2, and the margin before it stays 0.
    const Case cases[] = {
        {{1, 4}, MakeRectLTRB(2, 2, 8, 6)},    // passes the right and bottom edges
        {{-1, -2}, MakeRectLTRB(1, 1, 9, 7)},  // starts above and left of the image
        {{0, 0}, MakeRectLTRB(-3, -1, 2, 2)},  // destination partly outside the canvas
        {{5, 9}, MakeRectLTRB(0, 0, 4, 4)},    // no part of the image
    };
    for (const Case& c : cases) {
        Canvas canvas(10, 8);
        canvas.Create(0);
        FillCanvas(canvas, 0);
        canvas.DrawImageAt(image.get(), &c.p, &c.dest);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 10; ++x) {
                const int ix = c.p.x + x - c.dest.left, iy = c.p.y + y - c.dest.top;
                const bool shown = Rect::Contains(y, x, c.dest) && ix >= 0 && ix < 6 && iy >= 0 && iy < 3;
                ASSERT_EQ(PixelAt(canvas, x, y), shown ? Distinct(ix, iy) : 0) << x << "," << y;
            }
        }
    }
}

// Tiles start at the rectangle's corner and stop at its edges and the clip. A rectangle of about
// four billion tiles each way (a damaged skin's, say) draws only its visible tiles, in the phase
// its far-away corner gives them, and returns at once.
TEST_F(CanvasDrawTest, TileImageRepeatsRowByRowOverAnyRectangle) {
    auto image = MakeImage(3, 2, {{{31, 3}}}, Distinct);
    // In the first case the clip starts at y 2, one row into a tile, so image row 1 comes first.
    // The second rectangle is 4000000000 pixels wide, more than a 32-bit int can hold.
    const struct {
        Rect clip;
        Rect area;
    } cases[] = {
        {MakeRectLTRB(0, 2, 10, 8), MakeRectLTRB(1, 1, 9, 6)},
        {MakeRectLTRB(1, 1, 9, 7), MakeRectLTRB(-2000000000, -2000000001, 2000000000, 2000000000)},
    };
    for (const auto& c : cases) {
        Canvas canvas(10, 8);
        canvas.Create(0);
        FillCanvas(canvas, 0);
        canvas.SetClipRect(&c.clip, nullptr);
        canvas.TileImage(image.get(), &c.area);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool shown = Rect::Contains(y, x, c.area) && Rect::Contains(y, x, c.clip);
                // The phase counts from the rectangle's corner. With left at -2000000000, canvas x
                // 1 is 2000000001 pixels in, a multiple of 3, and shows image column 0.
                const int u = static_cast<int>((int64_t{x} - c.area.left) % 3);
                const int v = static_cast<int>((int64_t{y} - c.area.top) % 2);
                ASSERT_EQ(PixelAt(canvas, x, y), shown ? Distinct(u, v) : 0) << x << "," << y;
            }
    }
}

// One row of 8 pixels drawn by an image with a depth plane over preset depths.
struct DepthRow {
    Canvas canvas{8, 1};
    std::unique_ptr<Image> image;
    // stored holds one depth for each of the 8 pixels. The mask starts at 9, so untouched bytes
    // differ from the 0 and 1 that a draw writes, and the image is white on black so that Pixels
    // can tell drawn from undrawn.
    DepthRow(const Runs& runs, int16_t imageDepth, std::vector<int16_t> stored) {
        canvas.Create(0);
        FillCanvas(canvas, 0);
        std::copy(stored.begin(), stored.end(), canvas.GetDepthBuffer());
        canvas.FillMask(9);
        image = MakeImage(8, 1, {runs}, [](int, int) { return uint16_t{0xFFFF}; },
                          [imageDepth](int, int) { return imageDepth; });
    }
    std::vector<int> Pixels() const {
        std::vector<int> v;
        for (int x = 0; x < 8; ++x) v.push_back(PixelAt(canvas, x, 0) ? 1 : 0);
        return v;
    }
    // Pointers do not convert to int, so these braces pick the range constructor and copy 8
    // values.
    std::vector<int> Depths() const { return {canvas.GetDepthBuffer(), canvas.GetDepthBuffer() + 8}; }
    std::vector<int> Mask() const { return {canvas.GetMaskBuffer(), canvas.GetMaskBuffer() + 8}; }
};

TEST_F(CanvasDrawTest, PerPixelDepth) {
    // Against source depth 10, a stored 10 is drawn over because equal depths pass; 11, 12 and
    // 0x7FFF hide the pixel; 9 and -32768 give way. The last two pixels lie under the transparent
    // run.
    const std::vector<int16_t> stored = {10, 11, -32768, 9, 0x7FFF, 12, 0, 0};
    for (uint32_t write : {0u, 1u}) {
        DepthRow row({{31, 6}, {0, 2}}, 10, stored);
        row.canvas.SetDepthMode(DepthMode::PerPixel);
        row.canvas.SetDepthWrite(write);
        row.canvas.DrawImage(row.image.get(), 0, 0);
        EXPECT_EQ(row.Pixels(), (std::vector<int>{1, 0, 1, 1, 0, 0, 0, 0}));
        if (write) EXPECT_EQ(row.Depths(), (std::vector<int>{10, 11, 10, 10, 0x7FFF, 12, 0, 0}));
        else EXPECT_EQ(row.Depths(), std::vector<int>(stored.begin(), stored.end()));
        EXPECT_EQ(row.Mask(), std::vector<int>(8, 9));  // mask write is off
    }
    // The offset wraps: 0x7FF0 + 0x20 is -32752.
    DepthRow wrap({{31, 8}}, 0x7FF0, {-32752, -32751, -32768, 0, 0, 0, 0, 0});
    wrap.canvas.SetDepthMode(DepthMode::PerPixel);
    // The wrapped depth equals the first stored value and passes; -32751 is one higher and hides
    // its pixel.
    wrap.canvas.SetDepthOffset(0x20);
    wrap.canvas.DrawImage(wrap.image.get(), 0, 0);
    EXPECT_EQ(wrap.Pixels(), (std::vector<int>{1, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(CanvasDrawTest, MaskWrite) {
    // Constant depth 5: hidden pixels get mask 0, shown ones mask 1 and the depth; level-0 runs
    // inside the source clear their mask bytes.
    DepthRow row({{31, 3}, {0, 2}, {31, 3}}, 0, {4, 6, 5, 0, 0, 9, 1, 5});
    row.canvas.SetDepthMode(DepthMode::Constant);
    row.canvas.SetDepth(5);
    row.canvas.SetMaskWrite(1);
    row.canvas.DrawImage(row.image.get(), 0, 0);
    EXPECT_EQ(row.Pixels(), (std::vector<int>{1, 0, 1, 0, 0, 0, 1, 1}));
    EXPECT_EQ(row.Mask(), (std::vector<int>{1, 0, 1, 0, 0, 0, 1, 1}));
    EXPECT_EQ(row.Depths(), (std::vector<int>{5, 6, 5, 0, 0, 9, 5, 5}));

    // Without a depth plane, per-pixel depth draws without test and leaves the mask alone.
    DepthRow plain({{31, 8}}, 0, {100, 100, 100, 100, 100, 100, 100, 100});
    // The image inside DepthRow carries a depth plane, so one without it is drawn here.
    auto flat = SolidImage(8, 1, 0xFFFF);
    plain.canvas.SetDepthMode(DepthMode::PerPixel);
    plain.canvas.SetMaskWrite(1);
    plain.canvas.DrawImage(flat.get(), 0, 0);
    EXPECT_EQ(plain.Pixels(), std::vector<int>(8, 1));
    EXPECT_EQ(plain.Mask(), std::vector<int>(8, 9));

    // Translucent with alpha 0: nothing at all.
    DepthRow none({{31, 8}}, 0, {0, 0, 0, 0, 0, 0, 0, 0});
    none.canvas.SetDrawMode(DrawMode::Translucent);
    none.canvas.SetAlpha(0);
    none.canvas.SetDepthMode(DepthMode::Constant);
    none.canvas.SetMaskWrite(1);
    none.canvas.DrawImage(none.image.get(), 0, 0);
    EXPECT_EQ(none.Pixels(), std::vector<int>(8, 0));
    EXPECT_EQ(none.Mask(), std::vector<int>(8, 9));
}

TEST_F(CanvasDrawTest, TranslucentUsesTheCanvasLevel) {
    auto image = MakeImage(4, 1, {{{5, 2}, {31, 2}}}, [](int, int) { return uint16_t{0xFFFF}; });
    Canvas canvas(4, 1);
    canvas.Create(0);
    FillCanvas(canvas, 0);
    canvas.SetDrawMode(DrawMode::Translucent);
    canvas.SetAlpha(16);
    canvas.DrawImage(image.get(), 0, 0);
    // The canvas level 16 replaces the run levels 5 and 31 alike: white over black gives 16, 32,
    // 16, which is 0x8410.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(canvas, x, 0), 0x8410) << x;  // spans of 2: one pixel each
}

TEST_F(CanvasDrawTest, OtherModes) {
    auto image = MakeImage(4, 1, {{{5, 1}, {31, 1}, {0, 1}, {16, 1}}}, [](int, int) { return uint16_t{0x0841}; });
    Canvas canvas(4, 1);
    canvas.Create(0);
    auto row = [&] {
        std::vector<int> v;
        for (int x = 0; x < 4; ++x) v.push_back(PixelAt(canvas, x, 0));
        return v;
    };
    FillCanvas(canvas, 0x0841);
    canvas.SetDrawMode(DrawMode::Additive);
    // The run's level does not scale the sum: 1, 2, 1 doubles to 2, 4, 2 (0x1082) at levels 5, 31
    // and 16 alike. Only the level-0 run is skipped.
    canvas.DrawImage(image.get(), 0, 0);
    EXPECT_EQ(row(), (std::vector<int>{0x1082, 0x1082, 0x0841, 0x1082}));

    FillCanvas(canvas, 0xFFFF);
    canvas.SetDrawMode(DrawMode::Shadow);
    // The shadow is tested against this constant: a stored 3 passes and 4 hides. Level 5 keeps 26
    // of 31, so white turns into 26, 52, 26 (0xD69A), and the stored depths stay as they were.
    canvas.SetDepth(3);
    const int16_t depths[4] = {3, 4, 0, 0};
    std::copy(depths, depths + 4, canvas.GetDepthBuffer());
    canvas.DrawImage(image.get(), 0, 0);
    EXPECT_EQ(row(), (std::vector<int>{0xD69A, 0xFFFF, 0xFFFF, 0x7BCF}));
    EXPECT_EQ(std::vector<int>(canvas.GetDepthBuffer(), canvas.GetDepthBuffer() + 4), std::vector<int>(depths, depths + 4));

    FillCanvas(canvas, 0xFFFF);
    canvas.SetDrawMode(DrawMode::Multiply);
    canvas.SetColor(Color{128, 128, 128, 255});
    // Pixel 1 is held back by its zero mask byte, pixel 2 by its level-0 run although its mask
    // byte is 1.
    canvas.SetMaskTest(1);
    const uint8_t mask[4] = {1, 0, 1, 1};
    std::copy(mask, mask + 4, canvas.GetMaskBuffer());
    canvas.DrawImage(image.get(), 0, 0);
    EXPECT_EQ(row()[1], 0xFFFF);
    EXPECT_EQ(row()[2], 0xFFFF);
    EXPECT_NE(row()[0], 0xFFFF);

    FillCanvas(canvas, 0);
    canvas.SetDrawMode(DrawMode::ColorFill);
    // The strength comes from the runs: level 5 of white over black is 5, 10, 5, or 0x2945. The
    // image's own pixel words are not used.
    canvas.SetColor(Color{255, 255, 255, 0});  // the alpha byte plays no part
    canvas.DrawImage(image.get(), 0, 0);
    EXPECT_EQ(row(), (std::vector<int>{0x2945, 0xFFFF, 0, 0x8410}));

    FillCanvas(canvas, 0);
    // A draw mode without a meaning draws nothing.
    canvas.SetDrawMode(7);
    canvas.DrawImage(image.get(), 0, 0);
    EXPECT_EQ(row(), std::vector<int>(4, 0));
}

TEST_F(CanvasDrawTest, GridModulation) {
    Canvas canvas(8, 20);
    canvas.Create(0);
    FillCanvas(canvas, 0xFFFF);
    const Rect clip = MakeRectLTRB(0, 5, 8, 17);
    canvas.SetClipRect(&clip, nullptr);
    // Row 0 of cells clears, row 1 doubles (stays white).
    std::vector<uint8_t> cells(4 * 4 * 3, 255);
    for (int i = 0; i < 16; ++i) cells[i] = 0;
    // A grid row is 16 bytes, four cells of 4 bytes, and 8 pixels high. It counts from the clip's
    // top, so row 0 blackens y 5 to 12 and row 1 takes over at 13.
    canvas.ModulateByGridClipped(cells.data(), 4, 3, 16, 2, 8, 2, 0);
    for (int y = 0; y < 20; ++y) EXPECT_EQ(PixelAt(canvas, 3, y), y >= 5 && y < 13 ? 0 : 0xFFFF) << y;

    // Equal neighbouring cells make one span, whose groups of four take the grouped formula.
    FillCanvas(canvas, 0xF800);
    // Red is scaled by a cell's second byte: 31 x 33 / 128 is just under 8 and ends as 7 in a
    // whole group of four.
    const uint8_t pair[8] = {0, 33, 128, 128, 0, 33, 128, 128};
    const Rect cellRect = MakeRectLTRB(0, 0, 2, 1);
    const Point at{0, 0};
    canvas.ModulateByGrid(pair, &cellRect, &at, 8, 2, 1);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(canvas, x, 0), 7 << 11) << x;
    // The changed first byte has no effect on pure red, but unequal cells are not joined. Two
    // spans of 2 pixels are too short for a group, and single pixels end as 8.
    const uint8_t different[8] = {0, 33, 128, 128, 1, 33, 128, 128};
    FillCanvas(canvas, 0xF800);
    canvas.ModulateByGrid(different, &cellRect, &at, 8, 2, 1);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(canvas, x, 0), 8 << 11) << x;
}

// A line of glyphs through DrawGlyphs against the same glyphs through DrawImage one by one:
// random glyph images, placed inside, across and outside random clips on canvases of any width
// (down to narrower than a register), in the colour-fill mode (and one other mode), both pixel
// modes, translucency on and off, the wide forms on and off.
TEST(CanvasGlyphTest, GlyphRunsDrawAsImageByImage) {
    FRESH_RNG(rng);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<std::unique_ptr<Image>> glyphs;
    for (int i = 0; i < 40; ++i) {
        const int w = pick(1, i % 4 == 0 ? 40 : 16), h = pick(1, 16);
        std::vector<uint8_t> alpha(static_cast<size_t>(w * h));
        // About a third of the levels are 0 and at least a sixth are 255, so blank and opaque runs
        // meet partial ones.
        for (uint8_t& a : alpha) a = static_cast<uint8_t>(pick(0, 2) == 0 ? 0 : pick(0, 3) == 0 ? 255 : pick(0, 255));
        // Only glyphs whose index is a multiple of 5 get pixel words; the others hold levels
        // alone.
        auto glyph = std::make_unique<Image>(w, h, i % 5 == 0 ? 0 : Image::kNoPixels);
        glyph->SetAlphaFromBytes(alpha.data());
        if (glyph->GetPixels())
            for (int p = 0; p < glyph->GetPitch() * h; ++p) glyph->GetPixels()[p] = static_cast<uint16_t>(rng());
        glyphs.push_back(std::move(glyph));
    }
    for (int iteration = 0; iteration < 400; ++iteration) {
        PixelModeScope mode(pick(0, 1) ? PixelMode::Rgb565 : PixelMode::Rgb555, pick(0, 3) != 0);
        // The call returns the former setting, kept so that it can be put back after both passes.
        const bool wasWide = span::wide::UseWideSpans(pick(0, 1) != 0);
        const int width = pick(0, 3) == 0 ? pick(1, 12) : pick(13, 90), height = pick(1, 40);
        const bool otherMode = pick(0, 9) == 0;
        // Mostly glyphs with pixels only in the other mode; a null image now and then.
        std::vector<GlyphPlace> line;
        const int count = pick(1, 30);
        for (int i = 0; i < count; ++i) {
            Image* image = pick(0, 40) == 0 ? nullptr : glyphs[static_cast<size_t>(pick(0, 39))].get();
            // Normal mode copies image pixels, so a glyph without them is swapped for one at an
            // index that is a multiple of 5.
            if (otherMode && image && !image->GetPixels()) image = glyphs[static_cast<size_t>(pick(0, 7)) * 5].get();
            line.push_back({image, pick(-20, height + 4), pick(-20, width + 4)});
        }
        // The edges are picked independently, so the clip can be empty, inverted or reach past the
        // canvas.
        const Rect clip = pick(0, 2) == 0 ? MakeRectLTRB(0, 0, width, height)
                                          : MakeRectLTRB(pick(-4, width), pick(-4, height), pick(0, width + 4), pick(0, height + 4));
        const uint16_t background = static_cast<uint16_t>(rng());
        std::vector<uint16_t> pixels[2];
        for (const bool batched : {true, false}) {
            Canvas canvas(width, height);
            canvas.Create(0);
            // Seeded alike in both passes, so the two canvases start from the same noise.
            std::mt19937 fill(background);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) canvas.GetPixels()[y * canvas.GetStride() + x] = static_cast<uint16_t>(fill());
            canvas.SetClipRect(&clip, nullptr);
            canvas.SetColor(Color{static_cast<uint8_t>(background), static_cast<uint8_t>(background >> 5), 200, 255});
            canvas.SetDrawMode(otherMode ? DrawMode::Normal : DrawMode::ColorFill);
            if (batched) canvas.DrawGlyphs(line.data(), line.size());
            else
                for (const GlyphPlace& g : line) canvas.DrawImage(g.image, g.top, g.left);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) pixels[batched].push_back(PixelAt(canvas, x, y));
        }
        // Put back before the assertion, which leaves the function when it fails and would carry
        // the setting into later tests.
        span::wide::UseWideSpans(wasWide);
        ASSERT_EQ(pixels[0], pixels[1]) << "iteration " << iteration << " canvas " << width << "x" << height;
    }
}

}  // namespace
