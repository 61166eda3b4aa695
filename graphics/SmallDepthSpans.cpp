/*
 * Draws runs of 16-bit pixels against depth cells that two neighbouring columns share, blending,
 * adding or shading the pixels that pass. In the SSE2 build the blend entries hand over to the
 * wide routines when the processor has them, and otherwise to templated kernels whose mode,
 * opacity, mask and write choices are settled before the pixel loop. The blend and add kernels
 * leave the splitting of a run to one helper, so that a vector step starts on an even column and
 * its lanes pair up with whole cells. The shadow routine splits by colour groups instead and only
 * reads the cells. The other build forwards each entry to its reference form.
 */
#include "graphics/SmallDepthSpans.h"

#include "graphics/SpanPixel.h"
#include "graphics/WideSpans.h"

// SSE2 is part of every x86-64 processor; elsewhere (or built with MORVAI_PLAIN_SPANS) the
// one-pixel reference forms serve.
#if defined(__SSE2__) && !defined(MORVAI_PLAIN_SPANS)
#include "graphics/SpanVector.h"

namespace {

using namespace span;
using namespace span::vec;

// The cells of eight pixels (four when half) starting at an even column, each cell in two lanes.
inline __m128i CellsOfEight(const int16_t* row, int32_t evenColumn, bool half = false) {
    // For evenColumn 6 this is cell 3: eight pixels take cells 3 to 6, four pixels cells 3 and 4.
    const int16_t* at = row + evenColumn / 2;
    __m128i cells;
    if (half) {
        // Four bytes are exactly two cells, so a half step near the end of a row reads nothing
        // past its own cells.
        int32_t two;
        __builtin_memcpy(&two, at, 4);
        cells = _mm_cvtsi32_si128(two);
    } else {
        cells = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
    }
    // Cells a b c d become lanes a a b b c c d d, one lane for each pixel tested.
    return _mm_unpacklo_epi16(cells, cells);
}

// Writes back the odd lanes of `lanes` (eight pixels, or four when half, from an even column)
// as the cells.
inline void StoreOddLanes(int16_t* row, int32_t evenColumn, __m128i lanes, bool half = false) {
    // The arithmetic shift brings each odd lane down with its sign, so the saturating pack returns
    // it unchanged. Lanes 5 and 9 of one pair leave 9 as the cell.
    const __m128i odd = _mm_srai_epi32(lanes, 16);
    const __m128i cells = _mm_packs_epi32(odd, odd);
    int16_t* at = row + evenColumn / 2;
    if (half) {
        // Only two cells are written back; a full store would overwrite the two that follow.
        const int32_t two = _mm_cvtsi128_si32(cells);
        __builtin_memcpy(at, &two, 4);
    } else {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at), cells);
    }
}

// Runs one(i) on single pixels and chunk(i, half) on eight pixels (four when half) that start
// at an even column, for routines whose grouped form equals the one-pixel form.
template <typename One, typename Chunk>
inline void ByEvenEights(int32_t column, int32_t n, One one, Chunk chunk) {
    // With column 3 and n 14, pixel 0 goes alone, pixels 1 to 8 as eight, 9 to 12 as four, and
    // pixel 13 alone.
    int32_t i = 0;
    if (column & 1) one(i++);
    for (; i + 8 <= n; i += 8) chunk(i, false);
    if (i + 4 <= n) {
        chunk(i, true);
        i += 4;
    }
    for (; i < n; ++i) one(i);
}

// Needs p.canvasDepth, and p.mask when kMask is set. The single and the grouped form must give the
// same pixels, mask and cells, since the column alone decides which of them a pixel gets.
template <bool k565, bool kOpaque, bool kConstDepth, bool kWrite, bool kMask>
void BlendCells(int32_t column, const SpanParams& p, uint32_t a) {
    int16_t* row = p.canvasDepth;
    // With a constant depth only the first element of imageDepth is read, so it may point at a
    // single value.
    const int16_t constant = kConstDepth ? AddDepth(p.depthOffset, p.imageDepth[0]) : 0;
    const __m128i va = Splat(a), vna = Splat(31 - a), offset = Splat(static_cast<uint16_t>(p.depthOffset));
    const __m128i vconst = Splat(static_cast<uint16_t>(constant));
    ByEvenEights(
        column, p.count,
        [&](int32_t i) {
            const int32_t x = column + i;
            const int16_t d = kConstDepth ? constant : AddDepth(p.depthOffset, p.imageDepth[i]);
            // Equal depths pass: against a cell of 100, depth 100 is drawn and 99 is not.
            const bool pass = row[x / 2] <= d;
            if (kMask) p.mask[i] = pass;
            if (!pass) return;
            p.dst[i] = kOpaque ? p.src[i] : span::BlendExact<k565>(p.src[i], p.dst[i], a);
            // The even pixel of a pair is tested before its odd neighbour can change the cell. The
            // grouped form keeps this by loading its cells before it stores any.
            if (kWrite && (x & 1)) row[x / 2] = d;
        },
        [&](int32_t i, bool half) {
            const int32_t x = column + i;
            const __m128i d = kConstDepth ? vconst : _mm_add_epi16(Load(p.imageDepth + i, half), offset);
            const __m128i cells = CellsOfEight(row, x, half);
            const __m128i fail = _mm_cmpgt_epi16(cells, d);
            const __m128i dst = Load(p.dst + i, half), src = Load(p.src + i, half);
            const __m128i out = kOpaque ? src : vec::BlendExact<k565>(src, dst, va, vna);
            // All lanes are stored, so those that failed must get their old pixel back.
            Store(p.dst + i, Select(fail, dst, out), half);
            // Comparing d with itself sets every bit, which turns the failed lanes into a mask of
            // those that passed.
            if (kMask) StoreMask(p.mask + i, _mm_andnot_si128(fail, _mm_cmpeq_epi16(d, d)), half);
            // x is even here, so the odd lanes are the odd columns. A failed lane puts its old
            // cell value back.
            if (kWrite) StoreOddLanes(row, x, Select(fail, cells, d), half);
        });
}

template <bool k565, bool kConstDepth>
void BlendCellsBy(int32_t column, const SpanParams& p, uint32_t a) {
    // At level 31 the destination's weight, 31 - a, is 0, so the source can be copied without
    // blending.
    const bool opaque = a == 31, write = p.depthWrite != 0;
    if (p.mask) {
        if (opaque) write ? BlendCells<k565, true, kConstDepth, true, true>(column, p, a)
                          : BlendCells<k565, true, kConstDepth, false, true>(column, p, a);
        else write ? BlendCells<k565, false, kConstDepth, true, true>(column, p, a)
                   : BlendCells<k565, false, kConstDepth, false, true>(column, p, a);
    } else {
        if (opaque) write ? BlendCells<k565, true, kConstDepth, true, false>(column, p, a)
                          : BlendCells<k565, true, kConstDepth, false, false>(column, p, a);
        else write ? BlendCells<k565, false, kConstDepth, true, false>(column, p, a)
                   : BlendCells<k565, false, kConstDepth, false, false>(column, p, a);
    }
}

void Blend(int32_t column, const SpanParams* params, bool constDepth) {
    if (!params->canvasDepth) {
        // Without cells there is no depth test to report, so the mask bytes stay untouched. The
        // caller's parameters are const, hence the copy.
        SpanParams plain = *params;
        plain.mask = nullptr;
        ::BlendSpan(&plain);
        return;
    }
    // The wide routines get the level as passed in; EffectiveLevel is applied only on the path
    // below.
    if (span::wide::HasWideSpans()) {
        (IsRgb555() ? span::wide::BlendCells555 : span::wide::BlendCells565)(column, params, constDepth);
        return;
    }
    const uint32_t a = EffectiveLevel(params->level);
    ByMode([&]<bool k565>() {
        if (constDepth) BlendCellsBy<k565, true>(column, *params, a);
        else BlendCellsBy<k565, false>(column, *params, a);
    });
}

// Same test and cell rule as BlendCells, but the depth is read per pixel and no mask is kept.
template <bool k565, bool kWrite>
void AddCells(int32_t column, uint16_t* dst, const uint16_t* src, int32_t n, int16_t* row,
              const int16_t* srcDepth, int16_t depthOffset) {
    const __m128i offset = Splat(static_cast<uint16_t>(depthOffset));
    ByEvenEights(
        column, n,
        [&](int32_t i) {
            const int32_t x = column + i;
            const int16_t d = AddDepth(depthOffset, srcDepth[i]);
            if (row[x / 2] > d) return;
            if (kWrite && (x & 1)) row[x / 2] = d;
            dst[i] = AddPixel<k565>(src[i], dst[i]);
        },
        [&](int32_t i, bool half) {
            const int32_t x = column + i;
            const __m128i d = _mm_add_epi16(Load(srcDepth + i, half), offset);
            const __m128i cells = CellsOfEight(row, x, half);
            const __m128i fail = _mm_cmpgt_epi16(cells, d);
            const __m128i old = Load(dst + i, half);
            Store(dst + i, Select(fail, old, vec::Add<k565>(Load(src + i, half), old)), half);
            if (kWrite) StoreOddLanes(row, x, Select(fail, cells, d), half);
        });
}

}  // namespace

void SmallDepthBlendSpan(int32_t column, const SpanParams* params) { Blend(column, params, false); }

// The cells must be present: unlike Blend, this has no path for a null depth row.
void SmallDepthBlendImage(const CellImageBlit* blit) {
    if (span::wide::HasWideSpans()) {
        (IsRgb555() ? span::wide::BlendCellImage555 : span::wide::BlendCellImage565)(blit);
        return;
    }
    ByMode([&]<bool k565>() {
        // Without image depths, each run's imageDepth points at constDepth and its offset is 0,
        // which is what the constant kernels expect.
        const bool constant = !blit->imageDepth;
        EachCellRun(*blit, [&](int32_t column, const SpanParams& p) {
            // Worked out per run, because the level can differ between runs when the image gives
            // no alpha of its own.
            const uint32_t a = EffectiveLevel(p.level);
            if (constant) BlendCellsBy<k565, true>(column, p, a);
            else BlendCellsBy<k565, false>(column, p, a);
        });
    });
}

void SmallDepthBlendSpanConstDepth(int32_t column, const SpanParams* params) { Blend(column, params, true); }

void SmallDepthAddSpan(int32_t column, uint16_t* dst, const uint16_t* src, int32_t n, int16_t* depthRow,
                       const int16_t* srcDepth, uint32_t depthWrite, int16_t depthOffset) {
    if (!depthRow) {
        AddSpan(dst, src, n, nullptr, nullptr, 0, 0);
        return;
    }
    ByMode([&]<bool k565>() {
        if (depthWrite) AddCells<k565, true>(column, dst, src, n, depthRow, srcDepth, depthOffset);
        else AddCells<k565, false>(column, dst, src, n, depthRow, srcDepth, depthOffset);
    });
}

void SmallDepthShadowSpan(int32_t column, uint16_t* dst, int32_t n, uint8_t level, const int16_t* depthRow,
                          int16_t depth) {
    ByMode([&]<bool k565>() {
        // ByEvenEights does not fit here: the split comes from dst, and it decides which pixels
        // get the grouped arithmetic and which the exact one.
        const GroupSplit g = SplitGroups(dst, n);
        // A level of 10 keeps 21 parts of the old pixel.
        const __m128i keep = Splat(31u - level), limit = Splat(static_cast<uint16_t>(depth));
        auto one = [&](int32_t i, bool grouped) {
            // A pixel at the same depth as its cell is still shaded.
            if (depthRow[(column + i) / 2] > depth) return;
            dst[i] = grouped ? ShadowGroup<k565>(dst[i], level) : ShadowExact<k565>(dst[i], level);
        };
        int32_t i = 0;
        for (; i < g.head; ++i) one(i, false);
        // Eight-pixel steps need the groups to start on an even column, as they do on every
        // surface-backed canvas; an own buffer of odd width takes the one-pixel loop.
        if (((column + i) & 1) == 0) {
            for (; i + 8 <= g.groupEnd; i += 8) {
                const __m128i old = Load(dst + i, false);
                const __m128i fail = _mm_cmpgt_epi16(CellsOfEight(depthRow, column + i), limit);
                Store(dst + i, Select(fail, old, vec::ShadowGroup<k565>(old, keep)), false);
            }
        }
        // Groups left over from the eights still need the grouped arithmetic: of 12 grouped pixels
        // from an even column, eight go in one step and four here.
        for (; i < g.groupEnd; ++i) one(i, true);
        for (; i < n; ++i) one(i, false);
    });
}

#else

void SmallDepthBlendSpan(int32_t column, const SpanParams* params) { reference::SmallDepthBlendSpan(column, params); }
void SmallDepthBlendSpanConstDepth(int32_t column, const SpanParams* params) {
    reference::SmallDepthBlendSpanConstDepth(column, params);
}
void SmallDepthBlendImage(const CellImageBlit* blit) { reference::SmallDepthBlendImage(blit); }
void SmallDepthAddSpan(int32_t column, uint16_t* dst, const uint16_t* src, int32_t n, int16_t* depthRow,
                       const int16_t* srcDepth, uint32_t depthWrite, int16_t depthOffset) {
    reference::SmallDepthAddSpan(column, dst, src, n, depthRow, srcDepth, depthWrite, depthOffset);
}
void SmallDepthShadowSpan(int32_t column, uint16_t* dst, int32_t n, uint8_t level, const int16_t* depthRow,
                          int16_t depth) {
    reference::SmallDepthShadowSpan(column, dst, n, level, depthRow, depth);
}

#endif
