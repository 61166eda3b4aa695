/*
 * Draws small images and rectangles onto a CacheImageCanvas and checks pixels, coverage levels,
 * depths and mask bytes, both in the canvas and in the image baked from it. A new canvas holds the
 * transparent key at level 0. A draw records its level in the alpha plane, and ToImage turns that
 * plane into the run-length rows of an Image that the caller owns. Image positions and the
 * constructor's offset are given y first, while the pixel helpers take x first.
 */
#include "graphics/CacheImageCanvas.h"

#include <gtest/gtest.h>

#include <memory>

#include "graphics/Image.h"
#include "graphics/PixelMode.h"
#include "tests/graphics/CanvasFixture.h"

namespace {

class CacheCanvas : public ::testing::Test {
protected:
    // As a member it keeps 5-6-5 pixels in force for the whole test body. The 0 switches
    // translucency off, yet levels below 31 must still blend here.
    PixelModeScope mode_{PixelMode::Rgb565, 0};

    static uint8_t Cover(const CacheImageCanvas& c, int x, int y) { return c.GetAlphaPlane()[y * c.GetPitch() + x]; }
    static int16_t DepthAt(const Canvas& c, int x, int y) { return c.GetDepthBuffer()[y * c.GetPitch() + x]; }
    static uint8_t MaskAt(const Canvas& c, int x, int y) { return c.GetMaskBuffer()[y * c.GetPitch() + x]; }
    // The level of the run covering (x, y) of a baked image.
    static int LevelAt(const Image& image, int x, int y) {
        // A row is a chain of two-byte runs. Nothing here stops at the row's end, so x must lie
        // inside the image; a run of length 0 is passed over.
        const uint8_t* run = image.GetRowTable()[y];
        for (int at = 0;; run += 2) {
            at += static_cast<int>(RunLength(run));
            if (x < at) return RunLevel(run);
        }
    }
};

TEST_F(CacheCanvas, FreshCanvasBakesTransparentKeyAndEmptyDepth) {
    // 2100 pixels do not fit in one run, so each row is split into 2047 and 53.
    CacheImageCanvas canvas(2100, 2, Point{});
    std::unique_ptr<Image> image(canvas.ToImage());
    ASSERT_EQ(image->GetWidth(), 2100);
    const uint8_t* row = image->GetRowTable()[1];
    EXPECT_EQ(RunLevel(row), 0);
    EXPECT_EQ(RunLength(row), 2047u);
    EXPECT_EQ(RunLength(row + 2), 53u);
    EXPECT_EQ(image->GetPixels()[image->GetPitch() + 2099], 0xF81F);
    EXPECT_EQ(image->GetDepthPlane()[5], -32768);

    // A zero or negative size gives an empty canvas that can still be baked and drawn to.
    CacheImageCanvas none(0, -3, Point{4, 4});
    std::unique_ptr<Image> empty(none.ToImage());
    EXPECT_EQ(empty->GetWidth(), 0);
    none.DrawImage(SolidImage(4, 4, 0x1234).get(), 0, 0);  // nothing to draw on, nothing thrown
}

TEST_F(CacheCanvas, RecordsFirstLevelBlendsLaterOnesAndOpaqueRaisesTo31) {
    CacheImageCanvas canvas(16, 4, Point{1, 2});
    auto red = SolidImage(4, 2, 0xF800, 16), blue = SolidImage(4, 2, 0x001F, 16), green = SolidImage(2, 1, 0x07E0, 31);
    canvas.DrawImage(blue.get(), 0, 0);  // lands at (2, 1)
    EXPECT_EQ(PixelAt(canvas, 2, 1), 0x001F);
    EXPECT_EQ(Cover(canvas, 2, 1), 16);
    EXPECT_EQ(Cover(canvas, 1, 1), 0);
    canvas.DrawImage(red.get(), 0, 0);
    // Red at 16 of 31 over blue leaves red 16 and blue 31 x 15 / 31 = 15, which is 0x800F. The
    // level recorded first stays 16; partial draws do not add up.
    EXPECT_EQ(PixelAt(canvas, 3, 2), 0x800F);
    EXPECT_EQ(Cover(canvas, 3, 2), 16);
    canvas.DrawImage(green.get(), 0, 0);
    EXPECT_EQ(Cover(canvas, 3, 1), 31);
    std::unique_ptr<Image> baked(canvas.ToImage());
    EXPECT_EQ(LevelAt(*baked, 2, 1), 31);
    EXPECT_EQ(LevelAt(*baked, 4, 1), 16);
    EXPECT_EQ(LevelAt(*baked, 6, 1), 0);
    EXPECT_EQ(baked->GetPixels()[2 * baked->GetPitch() + 3], 0x800F);
}

TEST_F(CacheCanvas, FillRectLevelsFromAlphaAndCutToTheCanvas) {
    CacheImageCanvas canvas(8, 8, Point{3, 3});
    // Alpha 140 of 255 becomes level 17 of 31. The pixel was empty, so it takes the full colour
    // and only the coverage holds the 17.
    canvas.SetColor(Color{255, 0, 0, 140});
    Rect r = MakeRectLTRB(-2, -2, 2, 2);
    canvas.FillRect(&r);  // canvas coordinates: the offset does not apply
    EXPECT_EQ(Cover(canvas, 1, 1), 17);
    EXPECT_EQ(PixelAt(canvas, 1, 1), 0xF800);
    EXPECT_EQ(Cover(canvas, 2, 2), 0);
    canvas.SetColor(Color{0, 255, 0, 255});
    r = MakeRectLTRB(6, 6, 20, 20);
    canvas.FillRect(&r);
    EXPECT_EQ(Cover(canvas, 7, 7), 31);
    EXPECT_EQ(PixelAt(canvas, 7, 7), 0x07E0);
}

TEST_F(CacheCanvas, DrawModeTable) {
    auto image = MakeImage(8, 1, {{{31, 2}, {0, 2}, {12, 2}, {31, 2}}}, [](int, int) { return 0x7BEF; },
                           [](int x, int) { return static_cast<int16_t>(x < 4 ? 10 : -10); });
    struct Case {
        const char* what;
        uint32_t drawMode, depthMode, maskWrite;
        uint8_t alpha;
        uint16_t pixel[8];
        uint8_t cover[8];
    };
    // Canvas: pixels 0x0000, depth 0 except pixel 6 (depth 100), coverage 0 except pixel 5 (8).
    const Case cases[] = {
        {"normal, constant depth 0", DrawMode::Normal, DepthMode::Constant, 1, 31,
         {0x7BEF, 0x7BEF, 0, 0, 0x7BEF, 0x2985, 0, 0x7BEF}, {31, 31, 0, 0, 12, 8, 31, 31}},
        {"normal, per-pixel depth", DrawMode::Normal, DepthMode::PerPixel, 0, 31,
         {0x7BEF, 0x7BEF, 0, 0, 0, 0, 0, 0}, {31, 31, 0, 0, 0, 8, 31, 31}},
        {"translucent 0 draws nothing", DrawMode::Translucent, DepthMode::Off, 0, 0,
         {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 8, 0, 0}},
        {"translucent 20 over every visible run", DrawMode::Translucent, DepthMode::Off, 0, 20,
         {0x7BEF, 0x7BEF, 0, 0, 0x7BEF, 0x4A89, 0x7BEF, 0x7BEF}, {20, 20, 0, 0, 20, 8, 20, 20}},
        {"colour fill", DrawMode::ColorFill, DepthMode::Off, 0, 31,
         {0xF800, 0xF800, 0, 0, 0xF800, 0x6000, 0xF800, 0xF800}, {31, 31, 0, 0, 12, 8, 31, 31}},
    };
    for (const Case& c : cases) {
        CacheImageCanvas canvas(8, 1, Point{});
        FillCanvas(canvas, 0);
        // Depth 100 hides pixel 6 from the depth-tested draws, but the opaque run still raises its
        // coverage to 31. A hidden partial run, as at pixel 4 with per-pixel depth, records
        // nothing.
        for (int x = 0; x < 8; ++x) canvas.GetDepthBuffer()[x] = x == 6 ? 100 : 0;
        // The plane is handed out as const, so the cast plants an earlier draw at pixel 5. Level
        // 12 then blends there, red 15 x 12 / 31 = 5, and the coverage stays 8.
        const_cast<uint8_t*>(canvas.GetAlphaPlane())[5] = 8;
        canvas.SetDrawMode(c.drawMode);
        canvas.SetDepthMode(c.depthMode);
        canvas.SetDepth(0);
        canvas.SetMaskWrite(c.maskWrite);
        canvas.SetAlpha(c.alpha);
        canvas.SetColor(Color{255, 0, 0, 255});
        canvas.DrawImage(image.get(), 0, 0);
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(PixelAt(canvas, x, 0), c.pixel[x]) << c.what << " pixel " << x;
            EXPECT_EQ(Cover(canvas, x, 0), c.cover[x]) << c.what << " pixel " << x;
        }
        if (c.maskWrite) {
            EXPECT_EQ(MaskAt(canvas, 2, 0), 0) << "a level-0 run clears the mask";
            EXPECT_EQ(MaskAt(canvas, 6, 0), 0) << "hidden";
            EXPECT_EQ(MaskAt(canvas, 7, 0), 1) << "every run is tested, the last one too";
            EXPECT_EQ(DepthAt(canvas, 7, 0), 0);
        }
    }
}

TEST_F(CacheCanvas, TintAndShadowUseTheShapeOnly) {
    CacheImageCanvas canvas(4, 1, Point{});
    auto shape = SolidImage(4, 1, 0x0000);
    canvas.SetDrawMode(DrawMode::Multiply);
    canvas.SetColor(Color{0, 0, 0, 255});
    canvas.DrawImage(shape.get(), 0, 0);
    std::unique_ptr<Image> baked(canvas.ToImage());
    EXPECT_EQ(LevelAt(*baked, 0, 0), 0) << "tinting an empty pixel does not cover it";
    EXPECT_EQ(PixelAt(canvas, 0, 0), 0) << "the key itself is tinted";

    FillCanvas(canvas, 0xFFFF);
    // This puts the depth back to -32768, the lowest value. The shadow below has the same depth
    // and is drawn because equal depths pass.
    canvas.ClearDepth(nullptr);
    canvas.SetDrawMode(DrawMode::Shadow);
    canvas.SetDepthMode(DepthMode::Off);
    canvas.SetDepth(-32768);
    canvas.DrawImage(SolidImage(4, 1, 0, 31).get(), 0, 0);
    EXPECT_EQ(PixelAt(canvas, 3, 0), 0) << "the empty depth passes the shadow's constant depth";
}

}  // namespace
