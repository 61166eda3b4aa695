// Plain one-pixel-at-a-time forms of the half-resolution depth spans.
#include "graphics/SmallDepthSpans.h"
#include "graphics/SpanPixel.h"

namespace reference {
namespace {

using namespace span;

// Blends one span against depth cells that are each shared by two neighbouring columns. A pixel
// passes when the stored depth is not greater than its own, so equal depths draw.
template <bool k565>
void Blend(int32_t column, const SpanParams& p, bool constDepth) {
    const uint32_t a = EffectiveLevel(p.level);
    // With no depth row there is nothing to test, so the span goes to the plain blend through a
    // copy whose mask is null, leaving the caller's parameters as they were.
    if (!p.canvasDepth) {
        SpanParams plain = p;
        plain.mask = nullptr;
        reference::BlendSpan(&plain);
        return;
    }
    for (int32_t i = 0; i < p.count; ++i) {
        const int32_t x = column + i;
        int16_t& cell = p.canvasDepth[x / 2];
        const int16_t d = AddDepth(p.depthOffset, constDepth ? p.imageDepth[0] : p.imageDepth[i]);
        const bool pass = cell <= d;
        if (p.mask) p.mask[i] = pass;
        if (!pass) continue;
        p.dst[i] = a == 31 ? p.src[i] : BlendExact<k565>(p.src[i], p.dst[i], a);
        // Only the odd column stores depth, so both pixels of a pair test the old value: columns 4
        // and 5 share cell 2, and 5 writes it.
        if (p.depthWrite && (x & 1)) cell = d;
    }
}

}  // namespace

void SmallDepthBlendSpan(int32_t column, const SpanParams* params) {
    ByMode([&]<bool k565>() { Blend<k565>(column, *params, false); });
}

void SmallDepthBlendSpanConstDepth(int32_t column, const SpanParams* params) {
    ByMode([&]<bool k565>() { Blend<k565>(column, *params, true); });
}

void SmallDepthAddSpan(int32_t column, uint16_t* dst, const uint16_t* src, int32_t n, int16_t* depthRow,
                       const int16_t* srcDepth, uint32_t depthWrite, int16_t depthOffset) {
    ByMode([&]<bool k565>() {
        for (int32_t i = 0; i < n; ++i) {
            if (depthRow) {
                const int32_t x = column + i;
                const int16_t d = AddDepth(depthOffset, srcDepth[i]);
                // Hidden pixels skip both the depth write and the addition; without a depth row
                // every pixel is added.
                if (depthRow[x / 2] > d) continue;
                if (depthWrite && (x & 1)) depthRow[x / 2] = d;
            }
            dst[i] = AddPixel<k565>(src[i], dst[i]);
        }
    });
}

void SmallDepthShadowSpan(int32_t column, uint16_t* dst, int32_t n, uint8_t level, const int16_t* depthRow,
                          int16_t depth) {
    ByMode([&]<bool k565>() {
        // Groups follow the destination's alignment over the whole span, hidden pixels included.
        // The forms differ: channel 31 at level 15 gives 31 * 16 / 31 = 16 alone but 496 >> 5 = 15
        // in a group.
        const GroupSplit g = SplitGroups(dst, n);
        for (int32_t i = 0; i < n; ++i) {
            if (depthRow[(column + i) / 2] > depth) continue;
            const bool grouped = i >= g.head && i < g.groupEnd;
            dst[i] = grouped ? ShadowGroup<k565>(dst[i], level) : ShadowExact<k565>(dst[i], level);
        }
    });
}

void SmallDepthBlendImage(const CellImageBlit* blit) {
    EachCellRun(*blit, [&](int32_t column, const SpanParams& p) {
        if (blit->imageDepth) reference::SmallDepthBlendSpan(column, &p);
        else reference::SmallDepthBlendSpanConstDepth(column, &p);
    });
}

}  // namespace reference
