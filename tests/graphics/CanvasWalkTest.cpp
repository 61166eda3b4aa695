// Whole images drawn through either canvas against the same image drawn run by run with the
// one-pixel reference spans: random run rows, random placements cut by the clip on any side,
// both pixel modes, the translucency switch on and off. A fresh seed each run, printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/CanvasSpans.h"
#include "graphics/PixelMode.h"
#include "graphics/RunWalk.h"
#include "graphics/SmallDepthCanvas.h"
#include "graphics/SmallDepthSpans.h"
#include "tests/graphics/CanvasFixture.h"
#include "tests/support/FreshSeed.h"

namespace {

// Glyph-like short runs, with now and then a long one; a quarter of the runs transparent.
std::vector<Runs> RandomRuns(std::mt19937& rng, int width, int height) {
    // Both ends are included, so pick(1, 3) can give 3 and pick(0, 3) == 0 is true one time in
    // four.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Runs> rows;
    for (int y = 0; y < height; ++y) {
        Runs runs;
        for (int x = 0; x < width;) {
            // One run in six takes 5 to 30 pixels, the others 1 to 3. The cap at width - x makes
            // the runs of a row add up to exactly the width: with width 10 and x at 8, a length of
            // 20 becomes 2.
            const int length = std::min(pick(0, 5) == 0 ? pick(5, 30) : pick(1, 3), width - x);
            // A quarter of the runs get level 0, a quarter of the rest level 31, and the others 1
            // to 30, so both end levels turn up far more often than an even pick would give them.
            runs.push_back({pick(0, 3) == 0 ? 0 : pick(0, 3) == 0 ? 31 : pick(1, 30), length});
            x += length;
        }
        rows.push_back(runs);
    }
    return rows;
}

// What the canvas must give: every visible run through the reference span of the mode.
void DrawByRuns(Canvas& canvas, const Image& image, int top, int left) {
    Rect placed = MakeRectLTRB(left, top, left + image.GetWidth(), top + image.GetHeight());
    Rect d;
    // With no overlap between image and clip the canvas stays untouched, which is also what the
    // tested DrawImage has to do.
    if (!Rect::Intersect(placed, canvas.GetClipRect(), &d)) return;
    const Color& c = canvas.GetColor();
    const uint16_t packed = PixelPack(c.r, c.g, c.b);
    for (int cy = d.top; cy < d.bottom; ++cy) {
        const int y = cy - top;
        // WalkRow works in image columns, so the visible range is moved back by left. With left =
        // -5 and a clip starting at column 2 the walk begins at image column 7, and adding left
        // again puts that pixel on canvas column 2.
        WalkRow(image, y, d.left - left, d.right - left, [&](int32_t x, int32_t n, uint8_t level) {
            if (level == 0) return;
            uint16_t* dst = canvas.GetPixels() + cy * canvas.GetStride() + left + x;
            const uint16_t* src = image.GetPixels() + y * image.GetPitch() + x;
            switch (canvas.GetDrawMode()) {
                case DrawMode::ColorFill: reference::FillSpan(dst, packed, n, level); break;
                case DrawMode::Normal:
                case DrawMode::Translucent: {
                    // Translucent replaces the level of a visible run with the canvas's alpha,
                    // while Normal keeps the level. Blank runs have already returned, so a zero
                    // here comes from the canvas alpha alone.
                    const uint8_t a = canvas.GetDrawMode() == DrawMode::Translucent ? canvas.GetAlpha() : level;
                    if (a == 0) return;
                    // The null depth and mask pointers ask for colour blending only.
                    // DrawDepthByRuns fills the same fields for the depth-tested modes.
                    SpanParams p{dst, src, n, a, nullptr, nullptr, 0, 0, nullptr};
                    reference::BlendSpan(&p);
                    break;
                }
                default: break;
            }
        });
    }
}

// Covers the modes that need no depth or mask. Each iteration gives two canvases the same state,
// draws the image with DrawImage on one and with DrawByRuns on the other, and compares the pixels.
TEST(CanvasWalkTest, WholeImagesMatchTheRunByRunReference) {
    FRESH_RNG(rng);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int iteration = 0; iteration < 600; ++iteration) {
        const uint32_t pixelMode = pick(1, 2);
        // The scope object lives until the end of the iteration, so both canvases are made, filled
        // and drawn under one setting. The second argument is true three times in four.
        PixelModeScope mode(pixelMode, pick(0, 3) != 0);
        // Odd widths give rows whose starts fall on every alignment.
        const int canvasWidth = pick(20, 70), canvasHeight = pick(10, 40);
        const bool smallDepth = pick(0, 1);
        std::unique_ptr<Canvas> drawn = smallDepth ? std::make_unique<SmallDepthCanvas>(canvasWidth, canvasHeight)
                                                   : std::make_unique<Canvas>(canvasWidth, canvasHeight);
        Canvas& canvas = *drawn;
        // The expected side is a plain Canvas even when the drawn one is a SmallDepthCanvas. That
        // is enough here because only pixels are compared; the depth test below needs two canvases
        // of the same kind.
        Canvas expected(canvasWidth, canvasHeight);
        canvas.Create(0);
        expected.Create(0);
        const int width = pick(1, 50), height = pick(1, 12);
        auto image = MakeImage(width, height, RandomRuns(rng, width, height),
                               [&](int, int) { return static_cast<uint16_t>(rng()); });
        const uint32_t drawModes[] = {DrawMode::ColorFill, DrawMode::Normal, DrawMode::Translucent};
        const uint32_t drawMode = drawModes[pick(0, 2)];
        // The clip may become empty but never inverted: on the smallest canvas, 20 by 10, left and
        // right can both be 10 and top and bottom both 5. Larger minimum insets would need a
        // larger minimum canvas.
        const Rect clip = MakeRectLTRB(pick(0, 10), pick(0, 5), canvas.GetWidth() - pick(0, 10),
                                       canvas.GetHeight() - pick(0, 5));
        const Color colour{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 255};
        // Zero is included on purpose of the range, so the Translucent case that draws nothing is
        // reached as well.
        const uint8_t alpha = static_cast<uint8_t>(pick(0, 31));
        // Both canvases start from the same colour, because blending reads what is already there
        // and untouched pixels are compared too.
        const uint16_t background = static_cast<uint16_t>(rng());
        for (Canvas* c : {&canvas, &expected}) {
            FillCanvas(*c, background);
            c->SetClipRect(&clip, nullptr);
            c->SetDrawMode(drawMode);
            c->SetColor(colour);
            c->SetAlpha(alpha);
        }
        // Both ends of these ranges put the image just outside the canvas. With height 12, top =
        // -12 ends the image at row 0, so nothing shows, and top = -11 leaves one row to be cut by
        // the clip.
        const int top = pick(-height, canvas.GetHeight()), left = pick(-width, canvas.GetWidth());
        canvas.DrawImage(image.get(), top, left);
        DrawByRuns(expected, *image, top, left);
        // The loop goes over the whole canvas and not just the clip, so a pixel written outside
        // the clip fails as well. The first difference ends the test.
        for (int y = 0; y < canvas.GetHeight(); ++y)
            for (int x = 0; x < canvas.GetWidth(); ++x)
                ASSERT_EQ(PixelAt(canvas, x, y), PixelAt(expected, x, y))
                    << (smallDepth ? "depth canvas" : "canvas") << " mode " << pixelMode << " draw mode " << drawMode << " at " << x << ", " << y << " image at "
                    << left << ", " << top << " size " << width << " x " << height;
    }
}

// The depth-tested and tinting modes, drawn run by run with the reference spans of the canvas's
// depth layout: per-pixel or constant depth, depth write, mask write on blank runs, mask test.
void DrawDepthByRuns(Canvas& canvas, const Image& image, int top, int left) {
    const uint32_t mode = canvas.GetDrawMode();
    // This return comes before any row is walked, so alpha 0 also leaves the mask under blank runs
    // as it was. Moving the check into the run callback would let those runs clear the mask.
    if (mode == DrawMode::Translucent && canvas.GetAlpha() == 0) return;
    Rect placed = MakeRectLTRB(left, top, left + image.GetWidth(), top + image.GetHeight());
    Rect d;
    if (!Rect::Intersect(placed, canvas.GetClipRect(), &d)) return;
    // The canvas's type selects the depth layout: null means one depth row per pixel row at the
    // canvas pitch, anything else means the rows handed out by GetCellRow.
    auto* cells = dynamic_cast<SmallDepthCanvas*>(&canvas);
    // Per-pixel depth needs the image's own depth plane as well as the mode. Without a plane,
    // blending and adding fall back to spans with no depth test.
    const bool perPixel = canvas.GetDepthMode() == DepthMode::PerPixel && image.GetDepthPlane();
    const bool constant = canvas.GetDepthMode() == DepthMode::Constant;
    const bool blend = mode == DrawMode::Normal || mode == DrawMode::Translucent;
    // The mask is written only together with a depth test.
    const bool maskWrite = (perPixel || constant) && canvas.GetMaskWrite();
    const int16_t depth = canvas.GetDepth();
    for (int cy = d.top; cy < d.bottom; ++cy) {
        const int y = cy - top;
        int16_t* depthRow = cells ? cells->GetCellRow(cy) : canvas.GetDepthBuffer() + cy * canvas.GetPitch();
        // In the small layout only odd canvas rows write depth: row 6 passes 0 and row 7 passes
        // the canvas's setting. The parity is that of cy, not of the image row y, so moving an
        // image by one row changes which of its rows write.
        const uint32_t write = cells && (cy & 1) == 0 ? 0 : canvas.GetDepthWrite();
        // Mask rows, like the plain canvas's depth rows, step by GetPitch, while pixel rows step
        // by GetStride. The two must not be exchanged.
        uint8_t* maskRow = canvas.GetMaskBuffer() + cy * canvas.GetPitch();
        WalkRow(image, y, d.left - left, d.right - left, [&](int32_t x, int32_t n, uint8_t level) {
            const int cx = left + x;
            if (level == 0) {
                // Blank runs clear the mask in Normal and Translucent only. Additive, Shadow and
                // the tint modes leave it alone there.
                if (blend && maskWrite) std::fill_n(maskRow + cx, n, 0);
                return;
            }
            uint16_t* dst = canvas.GetPixels() + cy * canvas.GetStride() + cx;
            // One index serves the colours and the depth plane, since both are laid out with the
            // image's pitch.
            const size_t at = static_cast<size_t>(y) * image.GetPitch() + x;
            const uint16_t* src = image.GetPixels() + at;
            const int16_t* imageDepth = perPixel ? image.GetDepthPlane() + at : nullptr;
            // The small-depth spans take cx as an argument and find their cell from the start of
            // the row, so the pointer is not moved for them. Adding cx here as well would count
            // the column twice.
            int16_t* canvasDepth = cells ? depthRow : depthRow + cx;
            if (blend) {
                // Constant depth is passed as the address of a single value with offset 0;
                // per-pixel depth passes a pointer into the image's plane and the canvas's offset.
                // The mask pointer is null unless a depth test goes with it.
                SpanParams p{dst, src, n, mode == DrawMode::Translucent ? canvas.GetAlpha() : level, canvasDepth,
                             perPixel ? imageDepth : &depth, write, perPixel ? canvas.GetDepthOffset() : int16_t{0},
                             maskWrite ? maskRow + cx : nullptr};
                // Clearing canvasDepth is what marks a span as untested; the next line then takes
                // the colour-only blend for either kind of canvas.
                if (!perPixel && !constant) p.canvasDepth = nullptr;
                if (!p.canvasDepth) reference::BlendSpan(&p);
                else if (cells && constant) reference::SmallDepthBlendSpanConstDepth(cx, &p);
                else if (cells) reference::SmallDepthBlendSpan(cx, &p);
                else if (constant) reference::BlendSpanConstDepth(&p);
                else reference::BlendSpan(&p);
            } else if (mode == DrawMode::Additive) {
                // Additive tests depth only in per-pixel mode, so constant mode adds without a
                // test. The run level is not passed on: a run of level 1 is added just like one of
                // level 31.
                if (!perPixel) reference::AddSpan(dst, src, n, nullptr, nullptr, 0, 0);
                else if (cells) reference::SmallDepthAddSpan(cx, dst, src, n, depthRow, imageDepth, write, canvas.GetDepthOffset());
                else reference::AddSpan(dst, src, n, canvasDepth, imageDepth, write, canvas.GetDepthOffset());
            } else if (mode == DrawMode::Shadow) {
                // Shadow compares with the canvas's constant depth whatever the depth mode is, and
                // it takes no write flag.
                if (cells) reference::SmallDepthShadowSpan(cx, dst, n, level, depthRow, depth);
                else reference::ShadowSpan(dst, n, level, canvasDepth, depth);
            } else {
                // The tint modes ignore depth. A null mask means that the run is tinted without a
                // mask test.
                const uint8_t* mask = canvas.GetMaskTest() ? maskRow + cx : nullptr;
                // Any mode not handled above ends in MultiplySpan, so this function may be called
                // only with the six modes that the test below picks from.
                if (mode == DrawMode::Brighten) reference::BrightenSpan(dst, n, level, &canvas.GetColor(), mask);
                else reference::MultiplySpan(dst, n, level, &canvas.GetColor(), mask);
            }
        });
    }
}

// Besides the pixels, this test compares the depth and mask buffers, so a drawing that looks right
// but writes wrong depth or mask values still fails.
TEST(CanvasWalkTest, DepthTestedAndTintModesMatchTheRunByRunReference) {
    FRESH_RNG(rng);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const uint32_t drawModes[] = {DrawMode::Normal, DrawMode::Translucent, DrawMode::Additive,
                                  DrawMode::Shadow, DrawMode::Multiply, DrawMode::Brighten};
    for (int iteration = 0; iteration < 600; ++iteration) {
        const uint32_t pixelMode = pick(1, 2);
        PixelModeScope scope(pixelMode, pick(0, 3) != 0);
        const int canvasWidth = pick(20, 70), canvasHeight = pick(10, 40);
        const bool smallDepth = pick(0, 1);
        // Both canvases come from here so that they share type and size. The reference finds the
        // layout from the type, and the buffers are compared value by value. The return type is
        // spelled out because the two returns differ in type.
        auto make = [&]() -> std::unique_ptr<Canvas> {
            if (smallDepth) return std::make_unique<SmallDepthCanvas>(canvasWidth, canvasHeight);
            return std::make_unique<Canvas>(canvasWidth, canvasHeight);
        };
        std::unique_ptr<Canvas> canvas = make(), expected = make();
        canvas->Create(0);
        expected->Create(0);
        const int width = pick(1, 50), height = pick(1, 12);
        // Depths from a narrow band, so that tests pass and fail side by side.
        auto image = MakeImage(width, height, RandomRuns(rng, width, height),
                               [&](int, int) { return static_cast<uint16_t>(rng()); },
                               [&](int, int) { return static_cast<int16_t>(pick(-8, 8)); });
        const uint32_t drawMode = drawModes[pick(0, 5)];
        const Rect clip = MakeRectLTRB(pick(0, 10), pick(0, 5), canvasWidth - pick(0, 10), canvasHeight - pick(0, 5));
        const Color colour{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 255};
        // The switches are picked independently, so combinations in which one must have no effect
        // are covered too, such as mask write without a depth test.
        const uint32_t depthMode = static_cast<uint32_t>(pick(0, 2)), depthWrite = pick(0, 1), maskWrite = pick(0, 1),
                       maskTest = pick(0, 1);
        const uint8_t alpha = static_cast<uint8_t>(pick(0, 31));
        // The offset is small against the band of depths: image depths of -8 to 8 shifted by -3 to
        // 3 stay within -11 to 11, so shifted depths still land on both sides of the canvas's.
        const auto depth = static_cast<int16_t>(pick(-8, 8)), offset = static_cast<int16_t>(pick(-3, 3));
        const uint16_t background = static_cast<uint16_t>(rng());
        // The number of depth values depends on the layout. The casts hold because smallDepth also
        // decided which type make() built.
        const size_t depths = smallDepth ? static_cast<size_t>(static_cast<SmallDepthCanvas&>(*canvas).GetHalfPitch()) *
                                               static_cast<SmallDepthCanvas&>(*canvas).GetCellRows()
                                         : static_cast<size_t>(canvas->GetPitch()) * canvasHeight;
        const size_t masks = static_cast<size_t>(canvas->GetPitch()) * canvasHeight;
        // Both canvases get the same random depths and mask values, so tests have something to
        // pass and fail against before the single draw.
        std::vector<int16_t> startDepths(depths);
        for (int16_t& value : startDepths) value = static_cast<int16_t>(pick(-8, 8));
        std::vector<uint8_t> startMask(masks);
        for (uint8_t& value : startMask) value = static_cast<uint8_t>(pick(0, 1));
        for (Canvas* c : {canvas.get(), expected.get()}) {
            FillCanvas(*c, background);
            std::copy(startDepths.begin(), startDepths.end(), c->GetDepthBuffer());
            std::copy(startMask.begin(), startMask.end(), c->GetMaskBuffer());
            c->SetClipRect(&clip, nullptr);
            c->SetDrawMode(drawMode);
            c->SetColor(colour);
            c->SetAlpha(alpha);
            c->SetDepthMode(depthMode);
            c->SetDepthWrite(depthWrite);
            c->SetDepth(depth);
            c->SetDepthOffset(offset);
            c->SetMaskWrite(maskWrite);
            c->SetMaskTest(maskTest);
        }
        const int top = pick(-height, canvasHeight), left = pick(-width, canvasWidth);
        canvas->DrawImage(image.get(), top, left);
        DrawDepthByRuns(*expected, *image, top, left);
        const std::string where = std::string(smallDepth ? "depth canvas" : "canvas") + " pixel mode " +
                                  std::to_string(pixelMode) + " draw mode " + std::to_string(drawMode) + " depth mode " +
                                  std::to_string(depthMode) + " image at " + std::to_string(left) + ", " +
                                  std::to_string(top) + " size " + std::to_string(width) + " x " + std::to_string(height);
        for (int y = 0; y < canvasHeight; ++y)
            for (int x = 0; x < canvasWidth; ++x)
                ASSERT_EQ(PixelAt(*canvas, x, y), PixelAt(*expected, x, y)) << where << " at " << x << ", " << y;
        // Whole buffers are compared, including whatever lies between the canvas width and the
        // pitch, so writes beyond the end of a row are noticed.
        ASSERT_TRUE(std::equal(canvas->GetDepthBuffer(), canvas->GetDepthBuffer() + depths, expected->GetDepthBuffer()))
            << where;
        ASSERT_TRUE(std::equal(canvas->GetMaskBuffer(), canvas->GetMaskBuffer() + masks, expected->GetMaskBuffer()))
            << where;
    }
}

}  // namespace
