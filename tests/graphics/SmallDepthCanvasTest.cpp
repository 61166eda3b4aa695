#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphics/AlignedBuffer.h"
#include "graphics/Image.h"
#include "graphics/PixelMode.h"
#include "graphics/SmallDepthCanvas.h"
#include "graphics/SmallDepthSpans.h"
#include "graphics/Surface.h"
#include "graphics/WideSpans.h"
#include "tests/graphics/CanvasFixture.h"
#include "tests/support/FreshSeed.h"

namespace {

class SmallDepthCanvasTest : public ::testing::Test {
protected:
    SurfaceFactory factory_;
    SurfaceFactoryScope scope_{&factory_};
    PixelModeScope mode_{PixelMode::Rgb565};
};

int16_t Cell(const SmallDepthCanvas& canvas, int cx, int cy) {
    return canvas.GetDepthBuffer()[cy * canvas.GetHalfPitch() + cx];
}

TEST_F(SmallDepthCanvasTest, CellsAndClearing) {
    SmallDepthCanvas canvas(800, 600);
    canvas.Create(0);
    EXPECT_EQ(canvas.GetHalfPitch(), 400);
    EXPECT_EQ(canvas.GetCellRows(), 300);
    for (int i = 0; i < 400 * 300; ++i) ASSERT_EQ(canvas.GetDepthBuffer()[i], kEmptyDepth);

    std::fill_n(canvas.GetDepthBuffer(), 400 * 300, 7);
    const Rect small = MakeRectLTRB(1, 1, 5, 5);
    canvas.ClearDepth(&small);
    for (int cy = 0; cy < 4; ++cy)
        for (int cx = 0; cx < 4; ++cx) EXPECT_EQ(Cell(canvas, cx, cy), cx < 2 && cy < 2 ? kEmptyDepth : 7) << cx << "," << cy;
    canvas.ClearDepth(nullptr);
    for (int i = 0; i < 400 * 300; ++i) ASSERT_EQ(canvas.GetDepthBuffer()[i], kEmptyDepth);
}

TEST_F(SmallDepthCanvasTest, OddSizesRoundCellsUp) {
    // A surface-backed and an own-buffer canvas (whose pitch is the odd width itself).
    for (bool own : {false, true}) {
        factory_.SetFormat(own ? SurfaceFormat{1, 2, 4} : kFormat565);
        SmallDepthCanvas canvas(7, 5);
        canvas.Create(0);
        EXPECT_EQ(canvas.GetCellRows(), 3);
        EXPECT_EQ(canvas.GetHalfPitch(), 4);
        std::fill_n(canvas.GetDepthBuffer(), 3 * canvas.GetHalfPitch(), 7);
        const Rect whole = MakeRectLTRB(0, 0, 7, 5);
        canvas.ClearDepth(&whole);
        for (int cy = 0; cy < 3; ++cy)
            for (int cx = 0; cx < 4; ++cx) EXPECT_EQ(Cell(canvas, cx, cy), kEmptyDepth);
        const Rect beyond = MakeRectLTRB(-4, -4, 40, 40);
        canvas.ClearDepth(&beyond);

        // The last row and column test against the rounded-up cells.
        FillCanvas(canvas, 0);
        canvas.GetDepthBuffer()[2 * canvas.GetHalfPitch() + 3] = 50;
        auto image = MakeImage(3, 3, {{{31, 3}}}, [](int, int) { return uint16_t{0xFFFF}; },
                               [](int x, int) { return static_cast<int16_t>(x == 2 ? 40 : 60); });
        canvas.SetDepthMode(DepthMode::PerPixel);
        canvas.SetDepthWrite(1);
        canvas.DrawImage(image.get(), 2, 4);  // covers columns 4..6, rows 2..4
        EXPECT_EQ(PixelAt(canvas, 6, 4), 0);  // the last cell of the last row hides it
        EXPECT_EQ(PixelAt(canvas, 5, 4), 0xFFFF);
        EXPECT_EQ(PixelAt(canvas, 6, 3), 0xFFFF);
        EXPECT_EQ(Cell(canvas, 2, 1), 60);  // written by pixel (5, 3)
        EXPECT_EQ(Cell(canvas, 3, 1), kEmptyDepth);  // column 6 is even: no write
        EXPECT_EQ(Cell(canvas, 3, 2), 50);  // row 4 is even: no write
    }
}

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
    canvas.DrawImage(at99.get(), 6, 11);
    EXPECT_EQ(PixelAt(canvas, 11, 6), 0);  // hidden by the block's depth
    canvas.DrawImage(at100.get(), 7, 10);
    EXPECT_EQ(PixelAt(canvas, 10, 7), 0xFFFF);  // equal depth passes
}

TEST_F(SmallDepthCanvasTest, MaskWritesOddColumnsOnlyWithDepthWrite) {
    for (uint32_t write : {0u, 1u}) {
        SmallDepthCanvas canvas(8, 2);
        canvas.Create(0);
        FillCanvas(canvas, 0);
        canvas.FillMask(9);
        int16_t* row1 = canvas.GetCellRow(1);
        const int16_t stored[4] = {20, 0, -32768, 30};
        std::copy(stored, stored + 4, row1);
        auto image = MakeImage(8, 2, {{{31, 5}, {0, 1}, {31, 2}}}, [](int, int) { return uint16_t{0xFFFF}; },
                               [](int, int) { return int16_t{10}; });
        canvas.SetDepthMode(DepthMode::PerPixel);
        canvas.SetDepthWrite(write);
        canvas.SetMaskWrite(1);
        const Rect rowOne = MakeRectLTRB(0, 1, 8, 2);
        canvas.SetClipRect(&rowOne, nullptr);
        canvas.DrawImage(image.get(), 0, 0);
        const uint8_t* mask = canvas.GetMaskBuffer() + canvas.GetPitch();
        EXPECT_EQ(std::vector<int>(mask, mask + 8), (std::vector<int>{0, 0, 1, 1, 1, 0, 0, 0}));
        EXPECT_EQ(std::vector<int>(row1, row1 + 4),
                  write ? (std::vector<int>{20, 10, -32768, 30}) : (std::vector<int>{20, 0, -32768, 30}));
        EXPECT_EQ(std::vector<int>(canvas.GetMaskBuffer(), canvas.GetMaskBuffer() + 8), std::vector<int>(8, 9));
    }
}

TEST_F(SmallDepthCanvasTest, ModesThatTouchDepth) {
    SmallDepthCanvas canvas(8, 2);
    canvas.Create(0);
    auto image = MakeImage(8, 2, {{{3, 4}, {0, 1}, {31, 3}}}, [](int, int) { return uint16_t{0x0841}; },
                           [](int, int) { return int16_t{5}; });
    int16_t* row = canvas.GetCellRow(1);
    const int16_t stored[4] = {5, 6, 0, 4};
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
    EXPECT_EQ(pixels(1), (std::vector<int>{0x1082, 0x1082, 0x0841, 0x0841, 0x0841, 0x1082, 0x1082, 0x1082}));
    EXPECT_EQ(std::vector<int>(row, row + 4), (std::vector<int>{5, 6, 5, 5}));
    reset(0x0841);
    canvas.SetDepthMode(DepthMode::Constant);
    canvas.DrawImage(image.get(), 0, 0);
    EXPECT_EQ(pixels(1), (std::vector<int>{0x1082, 0x1082, 0x1082, 0x1082, 0x0841, 0x1082, 0x1082, 0x1082}));

    // Shadow: by the canvas depth, never writing it.
    reset(0xFFFF);
    canvas.SetDrawMode(DrawMode::Shadow);
    canvas.SetDepth(5);
    canvas.DrawImage(image.get(), 0, 0);
    EXPECT_EQ(pixels(1)[2], 0xFFFF);
    EXPECT_EQ(pixels(1)[4], 0xFFFF);
    EXPECT_NE(pixels(1)[0], 0xFFFF);
    EXPECT_EQ(std::vector<int>(row, row + 4), std::vector<int>(stored, stored + 4));

    // Translucent at alpha 0: nothing; constant depth with mask: the constant for every run.
    reset(0);
    canvas.FillMask(9);
    canvas.SetDrawMode(DrawMode::Translucent);
    canvas.SetAlpha(0);
    canvas.SetMaskWrite(1);
    canvas.DrawImage(image.get(), 0, 0);
    EXPECT_EQ(pixels(1), std::vector<int>(8, 0));
    EXPECT_EQ(canvas.GetMaskBuffer()[canvas.GetPitch()], 9);
    canvas.SetDrawMode(DrawMode::Normal);
    canvas.SetDepthMode(DepthMode::Constant);
    canvas.SetDepth(5);
    canvas.DrawImage(image.get(), 0, 0);
    const uint8_t* mask = canvas.GetMaskBuffer() + canvas.GetPitch();
    EXPECT_EQ(std::vector<int>(mask, mask + 8), (std::vector<int>{1, 1, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(std::vector<int>(row, row + 4), (std::vector<int>{5, 6, 5, 5}));
}

// The fast half-resolution spans against the one-pixel reference on random pieces.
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
        const int offset = pick(0, 3);
        const int routine = pick(0, 3);
        const uint8_t level = static_cast<uint8_t>(pick(0, 2) == 0 ? 31 : pick(1, 31));
        AlignedBuffer<uint16_t> dstA(64), dstB(64), src(64);
        std::vector<int16_t> image(n), cellsA((column + n) / 2 + 1), cellsB;
        std::vector<uint8_t> maskA(n, 5), maskB;
        for (int i = 0; i < n; ++i) {
            src.Data()[i] = static_cast<uint16_t>(rng());
            dstA.Data()[offset + i] = dstB.Data()[offset + i] = static_cast<uint16_t>(rng());
            image[i] = static_cast<int16_t>(pick(-4, 4));
        }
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
        const bool wide = span::wide::UseWideSpans(wasWide);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(dstA.Data()[offset + i], dstB.Data()[offset + i]) << (wide ? "wide " : "") << "routine " << routine << " n " << n << " column " << column << " pixel " << i;
            ASSERT_EQ(maskA[i], maskB[i]) << "routine " << routine << " pixel " << i;
        }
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
    const std::vector<int> grouped = {0x8410, 0x8410, 0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF, 0x8410};
    EXPECT_EQ(std::vector<int>(dst, dst + 7), grouped);
    // With a depth row every pixel takes the division by 31.
    std::fill_n(buffer.Data(), 16, 0);
    std::vector<int16_t> cells(8, kEmptyDepth);
    const int16_t depth[7] = {};
    p.canvasDepth = cells.data();
    p.imageDepth = depth;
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
        const int right = pick(0, 2) == 0 ? pick(left + 1, w) : w;
        const int top = pick(0, h - 1), rows = h - top;
        const int column = pick(0, 5), canvasTop = pick(0, 3);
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
        const size_t at = static_cast<size_t>(top * image.GetPitch() + left);
        for (const bool fast : {true, false}) {
            uint16_t* pixels = (fast ? pixelsA : pixelsB).data();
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
