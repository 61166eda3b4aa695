// The innermost loops of all drawing: one routine per way of combining a run of n pixels of one
// canvas row with an image run, a colour or a light cell. Each works in both pixel modes,
// chosen at every call, and reads the translucency switch at every call. The canvas never calls
// them with n < 1 or a level of 0.
//
// Where a routine has a four-pixel path whose formula differs from the one-pixel one, the
// pixels it gives depend on the destination address: the first pixels up to the next 8-byte
// boundary, and the last (n - head) mod 4, take the one-pixel formula; the groups of four in
// between take the grouped one. The routines in namespace reference compute exactly that, one
// pixel at a time; the others must give the same pixels faster. The whole-image routines
// (BlendImage, FillImage) give what one call per visible run would: each run keeps its own
// split, from its own first pixel's address.
//
// The fast forms use SSE2 on x86-64 (and AVX2 where the processor has it, see WideSpans.h); on
// other processors, or built with MORVAI_PLAIN_SPANS, they are the reference forms.
#pragma once

#include <cstdint>

#include "app/Color.h"

struct SpanParams {
    uint16_t* dst;
    const uint16_t* src;
    int32_t count;
    uint8_t level;
    // Null: no depth test.
    int16_t* canvasDepth;
    // BlendSpan: the image depths of the run; BlendSpanConstDepth: the one constant depth.
    const int16_t* imageDepth;
    uint32_t depthWrite;
    // Added to every image depth modulo 65536.
    int16_t depthOffset;
    // Null: the mask is not written. Given only together with a depth test.
    uint8_t* mask;
};

// A clipped image placed on the canvas, for the routines that draw a whole image with one
// set-up: the pixels come out exactly as from one span call per visible run.
struct ImageBlit {
    // The image's run rows, from the first drawn row on.
    const uint8_t* const* rows;
    // The image pixel at the first drawn row and column left (unused by FillImage).
    const uint16_t* src;
    int32_t srcPitch;
    // The canvas pixel that image pixel lands on.
    uint16_t* dst;
    int32_t dstStride;
    // The drawn image columns [left, right) and the number of drawn rows.
    int32_t left;
    int32_t right;
    int32_t height;
    // BlendImage: 0 blends each run at its own level; another value blends every shown run at
    // this level (the translucent mode). FillImage: unused.
    uint8_t alpha;
    // FillImage: the colour put over the image's shape at each run's level.
    uint16_t colour;
    // FillImage: pixels from each row's first drawn one on that lie in the canvas's buffer (at
    // least right - left); they may be read and written back unchanged.
    int32_t room;
    // FillImage: null, or the image's coverage bytes (see ImageCoverage) from the first drawn row
    // on, which it takes in place of the runs when the whole width is drawn.
    const uint8_t* coverage;
    // Between one place's rows and the next's (image height x coverageStride), and between rows.
    int32_t coveragePlaceStep;
    int32_t coverageStride;
    // BlendImage: the level of every row when each row of the image is one run over its whole
    // width (see Image::GetUniformLevel), else -1.
    int8_t uniformLevel = -1;
};

// CoverageFillSpan blends one colour over a whole row of glyph coverage with no call per run:
// coverage[i] holds pixel i's effective level (0: left as it is; 31: the colour) and, in bit 7,
// whether it takes the four-pixel formula, as the run it belongs to would under FillSpan. The
// canvas builds the bytes from the runs (span::CoverageOfRun).
inline constexpr uint8_t kCoverageGrouped = 0x80;

#define MORVAI_CANVAS_SPANS                                                                        \
    void BlendSpan(const SpanParams* params);                                                      \
    void BlendSpanConstDepth(const SpanParams* params);                                            \
    void FillSpan(uint16_t* dst, uint16_t colour, int32_t n, uint8_t level);                       \
    void AddSpan(uint16_t* dst, const uint16_t* src, int32_t n, int16_t* canvasDepth,              \
                 const int16_t* imageDepth, uint32_t depthWrite, int16_t depthOffset);             \
    void MultiplySpan(uint16_t* dst, int32_t n, uint8_t level, const Color* colour,                \
                      const uint8_t* mask);                                                        \
    void BrightenSpan(uint16_t* dst, int32_t n, uint8_t level, const Color* colour,                \
                      const uint8_t* mask);                                                        \
    void ShadowSpan(uint16_t* dst, int32_t n, uint8_t level, const int16_t* canvasDepth,           \
                    int16_t depth);                                                                \
    void GridModulateSpan(uint16_t* dst, const uint8_t* cell, int32_t n);                         \
    void CoverageFillSpan(uint16_t* dst, uint16_t colour, const uint8_t* coverage, int32_t n);     \
    /* BlendSpan without depth, FillSpan, over every run of a whole image. */                      \
    void BlendImage(const ImageBlit* blit);                                                        \
    void FillImage(const ImageBlit* blit);

MORVAI_CANVAS_SPANS

namespace reference {
MORVAI_CANVAS_SPANS
}  // namespace reference

#undef MORVAI_CANVAS_SPANS
