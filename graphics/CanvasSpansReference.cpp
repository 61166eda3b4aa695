// Plain one-pixel-at-a-time forms of the canvas span routines: the definition the fast ones are
// tested against.
#include <algorithm>
#include <cstring>

#include "graphics/CanvasSpans.h"
#include "graphics/RunWalk.h"
#include "graphics/SpanPixel.h"

namespace reference {
namespace {

using namespace span;

// Only the path with neither depth nor mask splits the run by address. With a depth test every
// blended pixel takes the exact formula, so its result does not depend on where dst lies.
template <bool k565>
void Blend(const SpanParams& p, bool constDepth) {
    const uint32_t a = EffectiveLevel(p.level);
    auto colour = [&](int32_t i) { return a == 31 ? p.src[i] : BlendExact<k565>(p.src[i], p.dst[i], a); };
    auto depthOf = [&](int32_t i) { return AddDepth(p.depthOffset, constDepth ? p.imageDepth[0] : p.imageDepth[i]); };
    // A mask counts only together with canvas depths. In this branch depthWrite is not consulted:
    // each pixel that passes stores its depth and sets its mask byte to 1, and each one that fails
    // clears it.
    if (p.mask && p.canvasDepth) {
        for (int32_t i = 0; i < p.count; ++i) {
            const int16_t d = depthOf(i);
            // Equal depths pass: with 100 on the canvas an image depth of 100 is drawn and 99 is
            // rejected.
            if (p.canvasDepth[i] > d) {
                p.mask[i] = 0;
                continue;
            }
            p.dst[i] = colour(i);
            p.canvasDepth[i] = d;
            p.mask[i] = 1;
        }
    } else if (p.canvasDepth) {
        for (int32_t i = 0; i < p.count; ++i) {
            const int16_t d = depthOf(i);
            if (p.canvasDepth[i] > d) continue;
            p.dst[i] = colour(i);
            if (p.depthWrite) p.canvasDepth[i] = d;
        }
    } else if (a == 31) {
        std::memmove(p.dst, p.src, static_cast<size_t>(p.count) * 2);
    } else {
        // For example, with dst 2 bytes past an 8-byte boundary and a count of 10, the head is 3
        // pixels, pixels 3 to 6 form one group, and the last 3 are exact again.
        const GroupSplit g = SplitGroups(p.dst, p.count);
        for (int32_t i = 0; i < p.count; ++i) {
            const bool grouped = i >= g.head && i < g.groupEnd;
            p.dst[i] = grouped ? BlendGroup<k565>(p.src[i], p.dst[i], a) : BlendExact<k565>(p.src[i], p.dst[i], a);
        }
    }
}

}  // namespace

void BlendSpan(const SpanParams* params) {
    ByMode([&]<bool k565>() { Blend<k565>(*params, false); });
}

void BlendSpanConstDepth(const SpanParams* params) {
    ByMode([&]<bool k565>() { Blend<k565>(*params, true); });
}

void FillSpan(uint16_t* dst, uint16_t colour, int32_t n, uint8_t level) {
    const uint32_t a = EffectiveLevel(level);
    // At full level the colour replaces the pixel, so neither the pixel mode nor the split
    // matters.
    if (a == 31) {
        std::fill_n(dst, n, colour);
        return;
    }
    ByMode([&]<bool k565>() {
        const GroupSplit g = SplitGroups(dst, n);
        for (int32_t i = 0; i < n; ++i) {
            const bool grouped = i >= g.head && i < g.groupEnd;
            dst[i] = grouped ? BlendGroup<k565>(colour, dst[i], a) : BlendExact<k565>(colour, dst[i], a);
        }
    });
}

void AddSpan(uint16_t* dst, const uint16_t* src, int32_t n, int16_t* canvasDepth,
             const int16_t* imageDepth, uint32_t depthWrite, int16_t depthOffset) {
    ByMode([&]<bool k565>() {
        for (int32_t i = 0; i < n; ++i) {
            // Without canvas depths imageDepth is never read, so both may be null together.
            if (canvasDepth) {
                const int16_t d = AddDepth(depthOffset, imageDepth[i]);
                if (canvasDepth[i] > d) continue;
                if (depthWrite) canvasDepth[i] = d;
            }
            dst[i] = AddPixel<k565>(src[i], dst[i]);
        }
    });
}

void MultiplySpan(uint16_t* dst, int32_t n, uint8_t level, const Color* colour, const uint8_t* mask) {
    uint32_t f[3];
    // The factors depend only on colour and level, so one set serves the whole run; the flag false
    // asks for the multiply form, true for the brighten form.
    ScaleFactors(colour, level, false, f);
    ByMode([&]<bool k565>() {
        for (int32_t i = 0; i < n; ++i)
            if (!mask || mask[i]) dst[i] = MultiplyPixel<k565>(dst[i], f);
    });
}

void BrightenSpan(uint16_t* dst, int32_t n, uint8_t level, const Color* colour, const uint8_t* mask) {
    uint32_t f[3];
    ScaleFactors(colour, level, true, f);
    ByMode([&]<bool k565>() {
        for (int32_t i = 0; i < n; ++i)
            if (!mask || mask[i]) dst[i] = BrightenPixel<k565>(dst[i], f);
    });
}

void ShadowSpan(uint16_t* dst, int32_t n, uint8_t level, const int16_t* canvasDepth, int16_t depth) {
    ByMode([&]<bool k565>() {
        // The split covers the whole run before any depth test, so a rejected pixel does not shift
        // the grouping of those after it. Depths are only read here.
        const GroupSplit g = SplitGroups(dst, n);
        for (int32_t i = 0; i < n; ++i) {
            if (canvasDepth && canvasDepth[i] > depth) continue;
            const bool grouped = i >= g.head && i < g.groupEnd;
            dst[i] = grouped ? ShadowGroup<k565>(dst[i], level) : ShadowExact<k565>(dst[i], level);
        }
    });
}

void GridModulateSpan(uint16_t* dst, const uint8_t* cell, int32_t n) {
    ByMode([&]<bool k565>() {
        const GroupSplit g = SplitGroups(dst, n);
        for (int32_t i = 0; i < n; ++i) {
            const bool grouped = i >= g.head && i < g.groupEnd;
            // Every pixel of the run uses the same cell, whose first byte is skipped.
            dst[i] = grouped ? GridGroup<k565>(dst[i], cell + 1) : GridExact<k565>(dst[i], cell + 1);
        }
    });
}

void CoverageFillSpan(uint16_t* dst, uint16_t colour, const uint8_t* coverage, int32_t n) {
    ByMode([&]<bool k565>() {
        for (int32_t i = 0; i < n; ++i) {
            // The formula comes from the byte and not from dst, since one row may hold several
            // runs with their own splits: 0x8A is level 10 grouped, 0x0A level 10 exact.
            const uint32_t a = coverage[i] & 31u;
            if (a == 0) continue;
            dst[i] = (coverage[i] & kCoverageGrouped) ? BlendGroup<k565>(colour, dst[i], a)
                                                      : BlendExact<k565>(colour, dst[i], a);
        }
    });
}

namespace {

// Calls span(dst, src, n, level) for every shown run of the image, one call per run.
template <typename Span>
void EachRun(const ImageBlit& b, Span span) {
    for (int32_t row = 0; row < b.height; ++row) {
        uint16_t* dst = b.dst + static_cast<ptrdiff_t>(row) * b.dstStride;
        const uint16_t* src = b.src ? b.src + static_cast<ptrdiff_t>(row) * b.srcPitch : nullptr;
        WalkRuns(b.rows[row], b.left, b.right, [&](int32_t x, int32_t n, uint8_t level) {
            // x is an image column while dst and src point at column left: with left 10, a run at
            // x 14 starts 4 pixels in. src stays null for fills.
            if (level != 0) span(dst + (x - b.left), src ? src + (x - b.left) : nullptr, n, level);
        });
    }
}

}  // namespace

void BlendImage(const ImageBlit* blit) {
    EachRun(*blit, [&](uint16_t* dst, const uint16_t* src, int32_t n, uint8_t level) {
        // Level 0 runs were dropped earlier, so alpha cannot make transparent parts appear. The
        // null depth and mask select the path that splits by address.
        const SpanParams p{dst, src, n, blit->alpha ? blit->alpha : level, nullptr, nullptr, 0, 0, nullptr};
        // The qualifier is needed: SpanParams is a global type, so an unqualified call would also
        // find the global BlendSpan and be ambiguous.
        reference::BlendSpan(&p);
    });
}

void FillImage(const ImageBlit* blit) {
    // The runs alone decide the result; coverage and room are not read.
    EachRun(*blit, [&](uint16_t* dst, const uint16_t*, int32_t n, uint8_t level) { reference::FillSpan(dst, blit->colour, n, level); });
}

}  // namespace reference
