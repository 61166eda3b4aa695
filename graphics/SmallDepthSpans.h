// Span routines of the half-resolution depth canvas: pixel x of a span is tested against cell
// x / 2 of its row's cells (depth row), and only a drawn pixel at an odd column writes its cell,
// when depth write is on (the canvas passes it off on even rows). With a mask, every pixel's
// byte says whether it passed. Colour arithmetic and the four-pixel grouping are those of the
// canvas span routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/CanvasSpans.h"
#include "graphics/RunWalk.h"

// params->canvasDepth is the first cell of the row's cells (null: no test, no write, no mask);
// column is the canvas column of params->dst.
// A clipped image blended under the depth test against the cells with one set-up for the whole
// image: pixels, cells and mask come out exactly as from one SmallDepthBlendSpan (or
// SmallDepthBlendSpanConstDepth) call per shown run, as EachCellRun makes them.
struct CellImageBlit {
    // rows, src, srcPitch, dst, dstStride, left, right, height and alpha (0: each run's level).
    ImageBlit image;
    // The image depth at the first drawn pixel (rows srcPitch apart), the depth offset added to
    // each; null: the one constant depth, with no offset.
    const int16_t* imageDepth;
    const int16_t* constDepth;
    int16_t depthOffset;
    // The canvas's cells, the canvas row of the first drawn row and column of the first drawn
    // column. Only odd rows write (depthWrite).
    int16_t* cells;
    int32_t halfPitch;
    int32_t top;
    int32_t column;
    uint32_t depthWrite;
    // Null: not written; else the mask byte of the first drawn pixel. Transparent parts clear it.
    uint8_t* mask;
    int32_t maskPitch;
};

// Row `row` of c as its runs are handed out: the parameters every run of the row shares.
struct CellRow {
    SpanParams params;
    ptrdiff_t line;
    uint16_t* dst;
    uint8_t* mask;
};
inline CellRow CellRowOf(const CellImageBlit& c, int32_t row) {
    const ImageBlit& b = c.image;
    const int32_t y = c.top + row;
    return {SpanParams{nullptr, nullptr, 0, 0, c.cells + static_cast<ptrdiff_t>(y / 2) * c.halfPitch, nullptr,
                       (y & 1) ? c.depthWrite : 0u, c.imageDepth ? c.depthOffset : int16_t{0}, nullptr},
            static_cast<ptrdiff_t>(row) * b.srcPitch, b.dst + static_cast<ptrdiff_t>(row) * b.dstStride,
            c.mask ? c.mask + static_cast<ptrdiff_t>(row) * c.maskPitch : nullptr};
}
// Makes r.params those of the part of n pixels at level from drawn column i on and answers true;
// a transparent part clears the mask and answers false.
inline bool CellRunAt(const CellImageBlit& c, CellRow& r, int32_t i, int32_t n, uint8_t level) {
    if (level == 0) {
        if (r.mask) std::memset(r.mask + i, 0, static_cast<size_t>(n));
        return false;
    }
    SpanParams& p = r.params;
    p.dst = r.dst + i;
    p.src = c.image.src + r.line + i;
    p.count = n;
    p.level = c.image.alpha ? c.image.alpha : level;
    p.imageDepth = c.imageDepth ? c.imageDepth + r.line + i : c.constDepth;
    p.mask = r.mask ? r.mask + i : nullptr;
    return true;
}

// Calls span(column, params) for each shown run of c, with the parameters the one-call-per-run
// form passes, and clears the mask over the transparent parts.
template <typename Span>
inline void EachCellRun(const CellImageBlit& c, Span span) {
    const ImageBlit& b = c.image;
    for (int32_t row = 0; row < b.height; ++row) {
        CellRow r = CellRowOf(c, row);
        WalkRuns(b.rows[row], b.left, b.right, [&](int32_t x, int32_t n, uint8_t level) {
            const int32_t i = x - b.left;
            if (CellRunAt(c, r, i, n, level)) span(c.column + i, r.params);
        });
    }
}

#define MORVAI_SMALL_DEPTH_SPANS                                                                   \
    void SmallDepthBlendSpan(int32_t column, const SpanParams* params);                            \
    void SmallDepthBlendSpanConstDepth(int32_t column, const SpanParams* params);                  \
    void SmallDepthAddSpan(int32_t column, uint16_t* dst, const uint16_t* src, int32_t n,          \
                           int16_t* depthRow, const int16_t* srcDepth, uint32_t depthWrite,        \
                           int16_t depthOffset);                                                   \
    void SmallDepthShadowSpan(int32_t column, uint16_t* dst, int32_t n, uint8_t level,             \
                              const int16_t* depthRow, int16_t depth);                             \
    void SmallDepthBlendImage(const CellImageBlit* blit);

MORVAI_SMALL_DEPTH_SPANS

namespace reference {
MORVAI_SMALL_DEPTH_SPANS
}  // namespace reference

#undef MORVAI_SMALL_DEPTH_SPANS
