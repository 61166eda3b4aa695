// The span routines of the cache canvas: the canvas routines' rules with one more first
// argument, the row of the canvas's coverage bytes (0 = nothing drawn yet, else the level of the
// first recording draw). Levels are used as given: the translucency switch is not consulted.
// The blending routines record coverage; the others receive the row and leave it alone.
//
// Only the shadow has a grouped form (pixels in the four-pixel groups that start at the first
// 8-byte boundary of the destination shift by 5 where the others divide by 31). The routines in
// namespace reference compute every rule one pixel at a time; the others must give the same.
#pragma once

#include <cstdint>

#include "app/Color.h"
#include "graphics/CanvasSpans.h"

#define MORVAI_CACHE_SPANS                                                                          \
    void CacheBlendSpan(uint8_t* alpha, const SpanParams* params);                                  \
    void CacheBlendSpanConstDepth(uint8_t* alpha, const SpanParams* params);                        \
    void CacheFillSpan(uint8_t* alpha, uint16_t* dst, uint16_t colour, int32_t n, uint8_t level);   \
    void CacheAddSpan(uint8_t* alpha, uint16_t* dst, const uint16_t* src, int32_t n, int16_t* canvasDepth, \
                      const int16_t* imageDepth, uint32_t depthWrite, int16_t depthOffset);         \
    void CacheMultiplySpan(uint8_t* alpha, uint16_t* dst, int32_t n, uint8_t level, const Color* colour, \
                           const uint8_t* mask);                                                    \
    void CacheBrightenSpan(uint8_t* alpha, uint16_t* dst, int32_t n, uint8_t level, const Color* colour, \
                           const uint8_t* mask);                                                    \
    void CacheShadowSpan(uint8_t* alpha, uint16_t* dst, int32_t n, uint8_t level, const int16_t* canvasDepth, \
                         int16_t depth);

MORVAI_CACHE_SPANS

namespace reference {
MORVAI_CACHE_SPANS
}  // namespace reference

#undef MORVAI_CACHE_SPANS
