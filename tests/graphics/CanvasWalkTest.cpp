// Whole images drawn through either canvas against the same image drawn run by run with the
// one-pixel reference spans: random run rows, random placements cut by the clip on any side,
// both pixel modes, the translucency switch on and off. A fresh seed each run, printed.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "graphics/CanvasSpans.h"
#include "graphics/PixelMode.h"
#include "graphics/RunWalk.h"
#include "graphics/SmallDepthCanvas.h"
#include "tests/graphics/CanvasFixture.h"
#include "tests/support/FreshSeed.h"

namespace {

// What the canvas must give: every visible run through the reference span of the mode.
void DrawByRuns(Canvas& canvas, const Image& image, int top, int left) {
    Rect placed = MakeRectLTRB(left, top, left + image.GetWidth(), top + image.GetHeight());
    Rect d;
    if (!Rect::Intersect(placed, canvas.GetClipRect(), &d)) return;
    const Color& c = canvas.GetColor();
    const uint16_t packed = PixelPack(c.r, c.g, c.b);
    for (int cy = d.top; cy < d.bottom; ++cy) {
        const int y = cy - top;
        WalkRow(image, y, d.left - left, d.right - left, [&](int32_t x, int32_t n, uint8_t level) {
            if (level == 0) return;
            uint16_t* dst = canvas.GetPixels() + cy * canvas.GetStride() + left + x;
            const uint16_t* src = image.GetPixels() + y * image.GetPitch() + x;
            switch (canvas.GetDrawMode()) {
                case DrawMode::ColorFill: reference::FillSpan(dst, packed, n, level); break;
                case DrawMode::Normal:
                case DrawMode::Translucent: {
                    const uint8_t a = canvas.GetDrawMode() == DrawMode::Translucent ? canvas.GetAlpha() : level;
                    if (a == 0) return;
                    SpanParams p{dst, src, n, a, nullptr, nullptr, 0, 0, nullptr};
                    reference::BlendSpan(&p);
                    break;
                }
                default: break;
            }
        });
    }
}

TEST(CanvasWalkTest, WholeImagesMatchTheRunByRunReference) {
    FRESH_RNG(rng);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int iteration = 0; iteration < 600; ++iteration) {
        const uint32_t pixelMode = pick(1, 2);
        PixelModeScope mode(pixelMode, pick(0, 3) != 0);
        // Odd widths give rows whose starts fall on every alignment.
        const int canvasWidth = pick(20, 70), canvasHeight = pick(10, 40);
        const bool smallDepth = pick(0, 1);
        std::unique_ptr<Canvas> drawn = smallDepth ? std::make_unique<SmallDepthCanvas>(canvasWidth, canvasHeight)
                                                   : std::make_unique<Canvas>(canvasWidth, canvasHeight);
        Canvas& canvas = *drawn;
        Canvas expected(canvasWidth, canvasHeight);
        canvas.Create(0);
        expected.Create(0);
        const int width = pick(1, 50), height = pick(1, 12);
        std::vector<Runs> rows;
        for (int y = 0; y < height; ++y) {
            Runs runs;
            for (int x = 0; x < width;) {
                // Glyph-like short runs, with now and then a long one.
                const int length = std::min(pick(0, 5) == 0 ? pick(5, 30) : pick(1, 3), width - x);
                runs.push_back({pick(0, 3) == 0 ? 0 : pick(0, 3) == 0 ? 31 : pick(1, 30), length});
                x += length;
            }
            rows.push_back(runs);
        }
        auto image = MakeImage(width, height, rows, [&](int, int) { return static_cast<uint16_t>(rng()); });
        const uint32_t drawModes[] = {DrawMode::ColorFill, DrawMode::Normal, DrawMode::Translucent};
        const uint32_t drawMode = drawModes[pick(0, 2)];
        const Rect clip = MakeRectLTRB(pick(0, 10), pick(0, 5), canvas.GetWidth() - pick(0, 10),
                                       canvas.GetHeight() - pick(0, 5));
        const Color colour{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 255};
        const uint8_t alpha = static_cast<uint8_t>(pick(0, 31));
        const uint16_t background = static_cast<uint16_t>(rng());
        for (Canvas* c : {&canvas, &expected}) {
            FillCanvas(*c, background);
            c->SetClipRect(&clip, nullptr);
            c->SetDrawMode(drawMode);
            c->SetColor(colour);
            c->SetAlpha(alpha);
        }
        const int top = pick(-height, canvas.GetHeight()), left = pick(-width, canvas.GetWidth());
        canvas.DrawImage(image.get(), top, left);
        DrawByRuns(expected, *image, top, left);
        for (int y = 0; y < canvas.GetHeight(); ++y)
            for (int x = 0; x < canvas.GetWidth(); ++x)
                ASSERT_EQ(PixelAt(canvas, x, y), PixelAt(expected, x, y))
                    << (smallDepth ? "depth canvas" : "canvas") << " mode " << pixelMode << " draw mode " << drawMode << " at " << x << ", " << y << " image at "
                    << left << ", " << top << " size " << width << " x " << height;
    }
}

}  // namespace
