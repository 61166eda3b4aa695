// Plain one-pixel-at-a-time forms of the cache canvas's span routines: the definition the fast
// ones are tested against.
#include <algorithm>
#include <cstring>

#include "graphics/CacheSpans.h"
#include "graphics/SpanPixel.h"

namespace reference {
namespace {

using namespace span;

// Whether depth is constant, masked or written is asked per pixel here, so the whole rule can be
// read in one loop.
template <bool k565>
void Blend(uint8_t* alpha, const SpanParams& p, bool constDepth) {
    const uint32_t a = p.level;
    // The row is marked before any depth test, so pixels hidden by nearer ones count as covered
    // too.
    if (a == 31) std::fill_n(alpha, p.count, uint8_t{31});
    auto draw = [&](int32_t i) {
        if (a == 31) p.dst[i] = p.src[i];
        else if (alpha[i] == 0) {
            p.dst[i] = p.src[i];
            // Recorded once: later draws find a nonzero byte and blend. Level 0 leaves the byte at
            // 0, so the next draw copies again.
            alpha[i] = static_cast<uint8_t>(a);
        } else {
            p.dst[i] = BlendExact<k565>(p.src[i], p.dst[i], a);
        }
    };
    auto depthOf = [&](int32_t i) { return AddDepth(p.depthOffset, constDepth ? p.imageDepth[0] : p.imageDepth[i]); };
    for (int32_t i = 0; i < p.count; ++i) {
        if (!p.canvasDepth) {
            draw(i);
            continue;
        }
        const int16_t d = depthOf(i);
        const bool pass = p.canvasDepth[i] <= d;
        // The mask gets a value for rejected pixels as well, so it must be set before the
        // continue.
        if (p.mask) p.mask[i] = pass;
        if (!pass) continue;
        draw(i);
        // A mask forces the depth write, whatever depthWrite says.
        if (p.mask || p.depthWrite) p.canvasDepth[i] = d;
    }
}

}  // namespace

void CacheBlendSpan(uint8_t* alpha, const SpanParams* params) {
    ByMode([&]<bool k565>() { Blend<k565>(alpha, *params, false); });
}

void CacheBlendSpanConstDepth(uint8_t* alpha, const SpanParams* params) {
    ByMode([&]<bool k565>() { Blend<k565>(alpha, *params, true); });
}

void CacheFillSpan(uint8_t* alpha, uint16_t* dst, uint16_t colour, int32_t n, uint8_t level) {
    ByMode([&]<bool k565>() {
        for (int32_t i = 0; i < n; ++i) {
            // There is no opaque shortcut and no depth here: the coverage byte alone decides
            // between copy and blend, at any level.
            if (alpha[i] == 0) {
                dst[i] = colour;
                alpha[i] = level;
            } else {
                dst[i] = BlendExact<k565>(colour, dst[i], level);
            }
        }
    });
}

void CacheAddSpan(uint8_t*, uint16_t* dst, const uint16_t* src, int32_t n, int16_t* canvasDepth,
                  const int16_t* imageDepth, uint32_t depthWrite, int16_t depthOffset) {
    ByMode([&]<bool k565>() {
        for (int32_t i = 0; i < n; ++i) {
            if (canvasDepth) {
                const int16_t d = AddDepth(depthOffset, imageDepth[i]);
                if (canvasDepth[i] > d) continue;
                // Depth is stored before the colour is added, and just for pixels that passed the
                // test.
                if (depthWrite) canvasDepth[i] = d;
            }
            dst[i] = AddPixel<k565>(src[i], dst[i]);
        }
    });
}

void CacheMultiplySpan(uint8_t*, uint16_t* dst, int32_t n, uint8_t level, const Color* colour, const uint8_t* mask) {
    uint32_t f[3];
    // The factors depend on colour and level alone, so one set serves the whole span. A null mask
    // lets every pixel through.
    ScaleFactors(colour, level, false, f);
    ByMode([&]<bool k565>() {
        for (int32_t i = 0; i < n; ++i)
            if (!mask || mask[i]) dst[i] = MultiplyPixel<k565>(dst[i], f);
    });
}

void CacheBrightenSpan(uint8_t*, uint16_t* dst, int32_t n, uint8_t level, const Color* colour, const uint8_t* mask) {
    // The brighten doubles the multiply's factor, saturating.
    uint32_t f[3];
    ScaleFactors(colour, level, false, f);
    ByMode([&]<bool k565>() {
        for (int32_t i = 0; i < n; ++i)
            if (!mask || mask[i]) dst[i] = BrightenPixel<k565>(dst[i], f);
    });
}

void CacheShadowSpan(uint8_t*, uint16_t* dst, int32_t n, uint8_t level, const int16_t* canvasDepth, int16_t depth) {
    ByMode([&]<bool k565>() {
        // The split follows the address of dst, so the same pixel can take the other formula when
        // its span starts elsewhere.
        const GroupSplit g = SplitGroups(dst, n);
        for (int32_t i = 0; i < n; ++i) {
            if (canvasDepth && canvasDepth[i] > depth) continue;
            // A dst 2 bytes past an 8-byte boundary has three pixels before the next one. With n =
            // 12 the groups then hold pixels 3 to 10, and pixels 0 to 2 and 11 take the exact
            // form.
            const bool grouped = i >= g.head && i < g.groupEnd;
            dst[i] = grouped ? ShadowGroup<k565>(dst[i], level) : ShadowExact<k565>(dst[i], level);
        }
    });
}

}  // namespace reference
