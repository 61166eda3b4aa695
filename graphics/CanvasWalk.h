// The walk over a clipped image's runs that every run-by-run draw mode of every canvas shares,
// specialised at compile time by how the canvas keeps its depth (a depth policy: one per pixel,
// one per 2 x 2 cell, none) and by what the mode does with a run (a run mode: blend, add,
// shadow, scale). The clipping, the run walk and the mask rules live here once; a new draw mode
// is one run mode, and a new depth layout one policy.
//
// Included only by the canvases' sources: it defines the Canvas member templates they call.
#pragma once

#include <cstddef>
#include <cstring>

#include "graphics/Canvas.h"
#include "graphics/CanvasSpans.h"
#include "graphics/Image.h"
#include "graphics/RunWalk.h"
#include "graphics/SmallDepthSpans.h"

namespace walk {

// Canvas row y as a depth policy sees it: where its depths start and whether drawn pixels
// write them.
struct DepthRow {
    int16_t* depth;
    uint32_t write;
};

// Depth policies. Each gives the row view and the span routines that test against it; x is the
// canvas column of the span's first pixel.

// One depth per pixel.
struct PixelDepth {
    int16_t* buffer;
    int32_t pitch;
    uint32_t write;

    DepthRow Row(int32_t y) const { return {buffer + static_cast<size_t>(y) * pitch, write}; }
    static void Blend(const DepthRow& row, int32_t x, SpanParams* p, bool constant) {
        p->canvasDepth = row.depth + x;
        if (constant) BlendSpanConstDepth(p);
        else BlendSpan(p);
    }
    static void Add(const DepthRow& row, int32_t x, uint16_t* dst, const uint16_t* src, int32_t n,
                    const int16_t* imageDepth, int16_t offset) {
        AddSpan(dst, src, n, row.depth + x, imageDepth, row.write, offset);
    }
    static void Shadow(const DepthRow& row, int32_t x, uint16_t* dst, int32_t n, uint8_t level, int16_t depth) {
        ShadowSpan(dst, n, level, row.depth + x, depth);
    }
};

// One depth per block of 2 x 2 pixels; only odd rows (and, inside the spans, odd columns) write.
struct CellDepth {
    int16_t* buffer;
    int32_t halfPitch;
    uint32_t write;

    DepthRow Row(int32_t y) const {
        return {buffer + static_cast<size_t>(y / 2) * halfPitch, (y & 1) ? write : 0};
    }
    static void Blend(const DepthRow& row, int32_t x, SpanParams* p, bool constant) {
        p->canvasDepth = row.depth;
        if (constant) SmallDepthBlendSpanConstDepth(x, p);
        else SmallDepthBlendSpan(x, p);
    }
    static void Add(const DepthRow& row, int32_t x, uint16_t* dst, const uint16_t* src, int32_t n,
                    const int16_t* imageDepth, int16_t offset) {
        SmallDepthAddSpan(x, dst, src, n, row.depth, imageDepth, row.write, offset);
    }
    static void Shadow(const DepthRow& row, int32_t x, uint16_t* dst, int32_t n, uint8_t level, int16_t depth) {
        SmallDepthShadowSpan(x, dst, n, level, row.depth, depth);
    }
};

// No depth test, whatever the canvas keeps.
struct NoDepth {
    static DepthRow Row(int32_t) { return {nullptr, 0}; }
    static void Add(const DepthRow&, int32_t, uint16_t* dst, const uint16_t* src, int32_t n, const int16_t*,
                    int16_t) {
        AddSpan(dst, src, n, nullptr, nullptr, 0, 0);
    }
};

// The canvas pixels a run lands on.
struct Target {
    uint16_t* pixels;
    int32_t stride;

    uint16_t* At(int32_t y, int32_t x) const { return pixels + static_cast<size_t>(y) * stride + x; }
};

// Run modes: Blank(y, x, n) for a transparent part, Run<Depth>(row, y, x, at, n, level) for a
// shown one, where at is the part's first pixel's offset into the image's pixels (and depths).

// Normal and translucent: the image's colours at the run's level (or one alpha), tested against
// the image's own depths or one constant depth; a written mask records which pixels passed, and
// transparent parts clear it.
struct BlendRuns {
    Target canvas;
    const uint16_t* src;
    // Null: the constant depth is used.
    const int16_t* imageDepth;
    const int16_t* constDepth;
    // 0: each run's own level.
    uint8_t alpha;
    int16_t depthOffset;
    // Null: the mask is not written.
    uint8_t* mask;
    int32_t maskPitch;

    void Blank(int32_t y, int32_t x, int32_t n) const {
        if (mask) std::memset(mask + static_cast<size_t>(y) * maskPitch + x, 0, static_cast<size_t>(n));
    }
    template <typename Depth>
    void Run(const DepthRow& row, int32_t y, int32_t x, size_t at, int32_t n, uint8_t level) const {
        SpanParams p{canvas.At(y, x),
                     src + at,
                     n,
                     alpha ? alpha : level,
                     nullptr,
                     imageDepth ? imageDepth + at : constDepth,
                     row.write,
                     imageDepth ? depthOffset : int16_t{0},
                     mask ? mask + static_cast<size_t>(y) * maskPitch + x : nullptr};
        Depth::Blend(row, x, &p, !imageDepth);
    }
};

// A blend mode over a whole image: the run walk for most depth policies; the cells take the
// whole image in one call.
template <typename Depth>
void BlendWhole(const Image& image, const Rect& source, const Point& destination, const Depth& depth,
                const BlendRuns& mode) {
    WalkImage(image, source, destination, depth, mode);
}
inline void BlendWhole(const Image& image, const Rect& s, const Point& d, const CellDepth& depth, const BlendRuns& mode) {
    const int32_t pitch = image.GetPitch();
    const size_t at = static_cast<size_t>(s.top) * static_cast<size_t>(pitch) + static_cast<size_t>(s.left);
    const CellImageBlit blit{ImageBlit{image.GetRowTable() + s.top, mode.src + at, pitch, mode.canvas.At(d.y, d.x),
                                       mode.canvas.stride, s.left, s.right, s.bottom - s.top, mode.alpha, 0, 0,
                                       nullptr, 0, 0},
                             mode.imageDepth ? mode.imageDepth + at : nullptr,
                             mode.constDepth,
                             mode.depthOffset,
                             depth.buffer,
                             depth.halfPitch,
                             d.y,
                             d.x,
                             depth.write,
                             mode.mask ? mode.mask + static_cast<size_t>(d.y) * mode.maskPitch + d.x : nullptr,
                             mode.maskPitch};
    SmallDepthBlendImage(&blit);
}

// Additive: the image's colours added, tested against its own depths when it has them.
struct AddRuns {
    Target canvas;
    const uint16_t* src;
    // Null: no depth test.
    const int16_t* imageDepth;
    int16_t depthOffset;

    void Blank(int32_t, int32_t, int32_t) const {}
    template <typename Depth>
    void Run(const DepthRow& row, int32_t y, int32_t x, size_t at, int32_t n, uint8_t) const {
        Depth::Add(row, x, canvas.At(y, x), src + at, n, imageDepth ? imageDepth + at : nullptr, depthOffset);
    }
};

// Shadow: the canvas darkened by the run's level where its depth is not above one depth.
struct ShadowRuns {
    Target canvas;
    int16_t depth;

    void Blank(int32_t, int32_t, int32_t) const {}
    template <typename Depth>
    void Run(const DepthRow& row, int32_t y, int32_t x, size_t, int32_t n, uint8_t level) const {
        Depth::Shadow(row, x, canvas.At(y, x), n, level, depth);
    }
};

// Multiply and brighten: the canvas scaled towards a colour by the run's level, limited by a
// tested mask.
struct ScaleRuns {
    Target canvas;
    const Color* colour;
    // Null: not tested.
    const uint8_t* mask;
    int32_t maskPitch;
    bool brighten;

    void Blank(int32_t, int32_t, int32_t) const {}
    template <typename Depth>
    void Run(const DepthRow&, int32_t y, int32_t x, size_t, int32_t n, uint8_t level) const {
        const uint8_t* m = mask ? mask + static_cast<size_t>(y) * maskPitch + x : nullptr;
        if (brighten) BrightenSpan(canvas.At(y, x), n, level, colour, m);
        else MultiplySpan(canvas.At(y, x), n, level, colour, m);
    }
};

// The one row walker: the image rows source selects, placed with source's top-left corner on
// destination, each part of a run inside source handed to the mode in canvas coordinates.
template <typename Depth, typename Mode>
void WalkImage(const Image& image, const Rect& source, const Point& destination, const Depth& depth,
               const Mode& mode) {
    const size_t pitch = static_cast<size_t>(image.GetPitch());
    for (int32_t y = source.top; y < source.bottom; ++y) {
        const int32_t cy = destination.y + (y - source.top);
        const DepthRow row = depth.Row(cy);
        const size_t line = static_cast<size_t>(y) * pitch;
        WalkRow(image, y, source.left, source.right, [&](int32_t x, int32_t n, uint8_t level) {
            const int32_t cx = destination.x + (x - source.left);
            if (level == 0) mode.Blank(cy, cx, n);
            else mode.template Run<Depth>(row, cy, cx, line + x, n, level);
        });
    }
}

}  // namespace walk

template <typename Depth>
void Canvas::DrawBlend(const Image* image, const Rect* s, const Point* d, bool translucent, const Depth& depth) {
    if (translucent && alpha_ == 0) return;
    if (!image->GetPixels()) return;
    const bool perPixel = depthMode_ == DepthMode::PerPixel && image->GetDepthPlane();
    const bool constant = depthMode_ == DepthMode::Constant;
    if (!perPixel && !constant) {
        ImageBlit blit = BlitOf(image, s, d);
        blit.alpha = translucent ? alpha_ : 0;
        BlendImage(&blit);
        return;
    }
    const walk::BlendRuns mode{{pixels_, stride_},
                               image->GetPixels(),
                               perPixel ? image->GetDepthPlane() : nullptr,
                               &depth_,
                               translucent ? alpha_ : uint8_t{0},
                               depthOffset_,
                               maskWrite_ ? maskBuffer_.Data() : nullptr,
                               pitch_};
    walk::BlendWhole(*image, *s, *d, depth, mode);
}

template <typename Depth>
void Canvas::DrawAdd(const Image* image, const Rect* s, const Point* d, const Depth& depth) {
    if (!image->GetPixels()) return;
    const bool perPixel = depthMode_ == DepthMode::PerPixel && image->GetDepthPlane();
    const walk::AddRuns mode{{pixels_, stride_}, image->GetPixels(), perPixel ? image->GetDepthPlane() : nullptr,
                             depthOffset_};
    if (perPixel) walk::WalkImage(*image, *s, *d, depth, mode);
    else walk::WalkImage(*image, *s, *d, walk::NoDepth{}, mode);
}

template <typename Depth>
void Canvas::DrawShade(const Image* image, const Rect* s, const Point* d, const Depth& depth) {
    walk::WalkImage(*image, *s, *d, depth, walk::ShadowRuns{{pixels_, stride_}, depth_});
}
