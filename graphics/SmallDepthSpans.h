// Span routines of the half-resolution depth canvas: pixel x of a span is tested against cell
// x / 2 of its row's cells (depth row), and only a drawn pixel at an odd column writes its cell,
// when depth write is on (the canvas passes it off on even rows). With a mask, every pixel's
// byte says whether it passed. Colour arithmetic and the four-pixel grouping are those of the
// canvas span routines.
#pragma once

#include <cstdint>

#include "graphics/CanvasSpans.h"

// params->canvasDepth is the first cell of the row's cells (null: no test, no write, no mask);
// column is the canvas column of params->dst.
#define MORVAI_SMALL_DEPTH_SPANS                                                                   \
    void SmallDepthBlendSpan(int32_t column, const SpanParams* params);                            \
    void SmallDepthBlendSpanConstDepth(int32_t column, const SpanParams* params);                  \
    void SmallDepthAddSpan(int32_t column, uint16_t* dst, const uint16_t* src, int32_t n,          \
                           int16_t* depthRow, const int16_t* srcDepth, uint32_t depthWrite,        \
                           int16_t depthOffset);                                                   \
    void SmallDepthShadowSpan(int32_t column, uint16_t* dst, int32_t n, uint8_t level,             \
                              const int16_t* depthRow, int16_t depth);

MORVAI_SMALL_DEPTH_SPANS

namespace reference {
MORVAI_SMALL_DEPTH_SPANS
}  // namespace reference

#undef MORVAI_SMALL_DEPTH_SPANS
