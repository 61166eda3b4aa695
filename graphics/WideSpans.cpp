#include "graphics/WideSpans.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "graphics/CanvasSpans.h"
#include "graphics/PixelMode.h"
#include "platform/Process.h"

#if defined(__x86_64__) && !defined(MORVAI_PLAIN_SPANS)
#define MORVAI_WIDE_SPANS 1
#include <immintrin.h>

#include "graphics/Image.h"
#include "graphics/SmallDepthSpans.h"
#include "graphics/SpanVector.h"
#endif

namespace span::wide {

#ifdef MORVAI_WIDE_SPANS

namespace {

const bool g_supported = __builtin_cpu_supports("avx2");
std::atomic<bool> g_on{g_supported};

#define WIDE __attribute__((target("avx2")))

WIDE inline __m256i Splat16(uint32_t v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); }
WIDE inline __m256i Load16(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
WIDE inline void Store16(uint16_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// The formulas' constants in the pixel mode's layout. Wherever they are made the compiler folds
// them into each use (and, short of registers, makes them again inside loops); Pin keeps them in
// registers where there are enough (see MaskedRuns).
struct Constants {
    // The green channel; the channels multiplied through the high half of the product (5-6-5:
    // red with blue; 5-5-5: red); 5-5-5: blue, 5-6-5: the bits of blue's sum.
    __m256i green, high, blue;
    // The grouped formula's biases and the bits of red it keeps; five low bits; x / 31.
    __m256i redBias, greenBias, one, redKeep, low5, div31;
};
template <bool k565>
WIDE inline Constants ConstantsFor() {
    return {Splat16(k565 ? 0x07E0 : 0x03E0), Splat16(k565 ? 0xF81F : 0x7C00), Splat16(k565 ? 0x07FF : 31),
            Splat16(k565 ? 64 : 32),         Splat16(k565 ? 2 : 1),            Splat16(1),
            Splat16(k565 ? 0xF800 : 0x7C00), Splat16(31),                      Splat16(2115)};
}

// The level's factors: a, 31 - a, and both shifted to bit 11; and the constants.
struct Factors {
    __m256i a, na, a11, na11;
    Constants k;
};
WIDE inline void SetLevel(Factors& f, uint32_t a) {
    f.a = Splat16(a);
    f.na = Splat16(31 - a);
    f.a11 = Splat16(a << 11);
    f.na11 = Splat16((31 - a) << 11);
}
template <bool k565>
WIDE inline Factors FactorsFor(uint32_t a) {
    return {Splat16(a), Splat16(31 - a), Splat16(a << 11), Splat16((31 - a) << 11), ConstantsFor<k565>()};
}

// Per channel the sum source x a + destination x (31 - a), from which both formulas are read.
// The channels stay at their own bits: a channel value c at bit k times a << (16 - k) through
// the high half of the product is exactly c x a. In 5-6-5 red shares its mask with blue, which
// adds under 64 to red's sum (red's sum is taken times 64), and blue's sum is the low 11 bits of
// the low products, whatever red leaves above them. In 5-5-5 red comes out times 32.
struct Sums {
    __m256i red, green, blue;
};
WIDE inline __m256i High(__m256i s, __m256i d, const Factors& f) {
    return _mm256_add_epi16(_mm256_mulhi_epu16(s, f.a11), _mm256_mulhi_epu16(d, f.na11));
}
template <bool k565>
WIDE inline Sums Mix(__m256i s, __m256i d, const Factors& f) {
    const Constants& k = f.k;
    const __m256i green = High(_mm256_and_si256(s, k.green), _mm256_and_si256(d, k.green), f);
    const __m256i ms = _mm256_and_si256(s, k.high), md = _mm256_and_si256(d, k.high);
    if constexpr (k565) {
        return {High(ms, md, f), green, _mm256_add_epi16(_mm256_mullo_epi16(ms, f.a), _mm256_mullo_epi16(md, f.na))};
    } else {
        return {High(ms, md, f), green,
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, k.blue), f.a),
                                 _mm256_mullo_epi16(_mm256_and_si256(d, k.blue), f.na))};
    }
}

// The four-pixel formula, lane by lane vec::BlendGroup: each sum plus its bias, shifted by 5.
template <bool k565>
WIDE inline __m256i Grouped(const Sums& m, const Constants& k) {
    const __m256i red = _mm256_and_si256(_mm256_add_epi16(m.red, k.redBias), k.redKeep);
    const __m256i green = _mm256_and_si256(_mm256_add_epi16(m.green, k.greenBias), k.green);
    __m256i blue = _mm256_srli_epi16(_mm256_add_epi16(m.blue, k.one), 5);
    if constexpr (k565) blue = _mm256_and_si256(blue, k.low5);
    return _mm256_or_si256(_mm256_or_si256(red, green), blue);
}

// x / 31 for 0 <= x <= 2261, as vec::Div31.
WIDE inline __m256i Div31(__m256i x, const Constants& k) { return _mm256_mulhi_epu16(x, k.div31); }

// The one-pixel formula, lane by lane vec::BlendExact: each sum divided by 31.
template <bool k565>
WIDE inline __m256i Exact(const Sums& m, const Constants& k) {
    constexpr int kRed = k565 ? 11 : 10;
    const __m256i red = _mm256_slli_epi16(Div31(_mm256_srli_epi16(m.red, k565 ? 6 : 5), k), kRed);
    const __m256i blue = Div31(k565 ? _mm256_and_si256(m.blue, k.blue) : m.blue, k);
    return _mm256_or_si256(_mm256_or_si256(red, _mm256_slli_epi16(Div31(m.green, k), 5)), blue);
}

// Sixteen pixels, the lanes set in `exact` by the one-pixel formula, the others grouped.
template <bool k565>
WIDE inline __m256i Mixed(__m256i s, __m256i d, const Factors& f, __m256i exact) {
    const Sums m = Mix<k565>(s, d, f);
    return _mm256_blendv_epi8(Grouped<k565>(m, f.k), Exact<k565>(m, f.k), exact);
}
template <bool k565>
WIDE inline __m256i AllGrouped(__m256i s, __m256i d, const Factors& f) {
    return Grouped<k565>(Mix<k565>(s, d, f), f.k);
}

// Lanes whose pixel, index[lane] into the run, is outside the groups [head, groupEnd).
WIDE inline __m256i OutsideGroups(__m256i index, const GroupSplit& g) {
    return _mm256_or_si256(_mm256_cmpgt_epi16(Splat16(static_cast<uint32_t>(g.head)), index),
                           _mm256_cmpgt_epi16(index, Splat16(static_cast<uint32_t>(g.groupEnd - 1))));
}
// The same for sixteen pixels from index first on, of a run of any length.
WIDE inline __m256i OutsideGroupsFrom(int32_t first, const GroupSplit& g) {
    const GroupSplit near{std::clamp(g.head - first, -1, 17), std::clamp(g.groupEnd - first, -1, 17)};
    return OutsideGroups(_mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), near);
}

// Lane masks of the first k (head) and the last k (tail) of sixteen lanes, k = 0..3.
alignas(32) constexpr uint16_t kHeadLanes[4][16] = {
    {}, {0xFFFF}, {0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0xFFFF}};
alignas(32) constexpr uint16_t kTailLanes[4][16] = {
    {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF}};
WIDE inline __m256i LoadLanes(const uint16_t* lanes) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes)); }

template <bool kColour>
WIDE inline __m256i Source(const uint16_t* src, __m256i colour, int32_t i) {
    if constexpr (kColour) return colour;
    else return Load16(src + i);
}

// w (1, 2, 4 or 8) pixels at p into the low lanes of a register, and back.
WIDE inline __m128i LoadWindow(const uint16_t* p, int32_t w) {
    switch (w) {
        case 8: return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        case 4: return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        case 2: {
            int32_t two;
            std::memcpy(&two, p, 4);
            return _mm_cvtsi32_si128(two);
        }
        default: return _mm_cvtsi32_si128(p[0]);
    }
}
WIDE inline void StoreWindow(uint16_t* p, int32_t w, __m128i v) {
    switch (w) {
        case 8: _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); break;
        case 4: _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); break;
        case 2: {
            const int32_t two = _mm_cvtsi128_si32(v);
            std::memcpy(p, &two, 4);
            break;
        }
        default: {
            const auto one = static_cast<uint16_t>(_mm_cvtsi128_si32(v));
            std::memcpy(p, &one, 2);
            break;
        }
    }
}
// The largest window of 8, 4, 2 or 1 pixels that a run of 1 <= n < 16 holds.
inline int32_t WindowFor(int32_t n) { return n >= 8 ? 8 : n >= 4 ? 4 : n >= 2 ? 2 : 1; }
// A run of n < 16 as two windows of w pixels in one register: the first w pixels in the lower
// half, the last w in the upper; where they overlap, both halves hold the same pixels.
WIDE inline __m256i Windows(const uint16_t* p, int32_t n, int32_t w) {
    return _mm256_set_m128i(LoadWindow(p + n - w, w), LoadWindow(p, w));
}
WIDE inline void StoreWindows(uint16_t* p, int32_t n, int32_t w, __m256i v) {
    StoreWindow(p + n - w, w, _mm256_extracti128_si256(v, 1));
    StoreWindow(p, w, _mm256_castsi256_si128(v));
}
// The lanes of those windows whose pixels lie outside the groups of g.
WIDE inline __m256i WindowsOutsideGroups(int32_t n, int32_t w, const GroupSplit& g) {
    const __m256i index = _mm256_add_epi16(_mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7),
                                           _mm256_set_m128i(_mm_set1_epi16(static_cast<int16_t>(n - w)), _mm_setzero_si128()));
    return OutsideGroups(index, g);
}

// A whole run of n >= 1 pixels at level 1..30 in one pass, each pixel by the formula its place
// in the run gives it (see SplitGroups), reading and writing no pixel outside the run. From
// sixteen pixels on: chunks of sixteen, the last overlapping the one before; it is computed from
// the pixels as they were, before any store, and stored last, so that it also mends the tail
// pixels a chunk before it took as grouped. Only the first and the last chunk can hold one-pixel
// lanes. Shorter runs: two windows in one register (see Windows). kColour: colour stands in for
// every source pixel.
template <bool k565, bool kColour>
WIDE __attribute__((always_inline)) inline void Run(const Factors& f, uint16_t* dst, const uint16_t* src, uint16_t colour,
                                                    int32_t n) {
    const GroupSplit g = SplitGroups(dst, n);
    const __m256i c = Splat16(colour);
    if (n < 16) {
        const int32_t w = WindowFor(n);
        const __m256i s = kColour ? c : Windows(src, n, w);
        StoreWindows(dst, n, w, Mixed<k565>(s, Windows(dst, n, w), f, WindowsOutsideGroups(n, w, g)));
        return;
    }
    const int32_t last = n - 16;
    const __m256i lastSource = Source<kColour>(src, c, last), lastDst = Load16(dst + last);
    const __m256i firstSource = Source<kColour>(src, c, 0), firstDst = Load16(dst);
    __m256i firstOut, lastOut;
    const int32_t tail = n - g.groupEnd;
    if (n >= 19) {
        // The head lies in the first chunk only, the tail in the last only.
        firstOut = g.head ? Mixed<k565>(firstSource, firstDst, f, LoadLanes(kHeadLanes[g.head]))
                          : AllGrouped<k565>(firstSource, firstDst, f);
        lastOut = tail ? Mixed<k565>(lastSource, lastDst, f, LoadLanes(kTailLanes[tail]))
                       : AllGrouped<k565>(lastSource, lastDst, f);
    } else {
        firstOut = Mixed<k565>(firstSource, firstDst, f, OutsideGroupsFrom(0, g));
        lastOut = Mixed<k565>(lastSource, lastDst, f, OutsideGroupsFrom(last, g));
    }
    Store16(dst, firstOut);
    for (int32_t i = 16; i < last; i += 16) Store16(dst + i, AllGrouped<k565>(Source<kColour>(src, c, i), Load16(dst + i), f));
    Store16(dst + last, lastOut);
}

template <bool k565, bool kColour>
WIDE void OneRun(uint16_t* dst, const uint16_t* src, uint16_t colour, int32_t n, uint32_t level) {
    Run<k565, kColour>(FactorsFor<k565>(level), dst, src, colour, n);
}

// An opaque run copied in whole registers, with no call: sixteen at a time, the last sixteen
// overlapping the ones before, or two overlapping windows for a shorter run.
WIDE inline void Copy(uint16_t* dst, const uint16_t* src, int32_t n) {
    if (n > 256) {
        std::memcpy(dst, src, static_cast<size_t>(n) * 2);
        return;
    }
    if (n < 16) {
        const int32_t w = WindowFor(n);
        StoreWindows(dst, n, w, Windows(src, n, w));
        return;
    }
    const __m256i last = Load16(src + n - 16);
    for (int32_t i = 0; i < n - 16; i += 16) Store16(dst + i, Load16(src + i));
    Store16(dst + n - 16, last);
}

// Under the depth cells (see SmallDepthSpans.h) every pixel takes the one-pixel formula, and
// what a pixel gives depends only on the pixels, depths and cells as they were before the run:
// an odd pixel writes its cell only after its even partner has tested it. So the run is taken
// in chunks of sixteen pixels from an even column (a cell in each pair of lanes), overlapping
// ones or two windows (see Windows) included, each computed from the values before its stores.

// The cells of the pixels: each of the eight cells in two lanes.
WIDE inline __m256i CellPairs(__m128i cells) {
    const __m256i wide = _mm256_cvtepu16_epi32(cells);
    return _mm256_or_si256(wide, _mm256_slli_epi32(wide, 16));
}
// The odd lanes, eight cells.
WIDE inline __m128i OddLanes(__m256i lanes) {
    const __m256i odd = _mm256_srli_epi32(lanes, 16);
    return _mm_packus_epi32(_mm256_castsi256_si128(odd), _mm256_extracti128_si256(odd, 1));
}
// A byte of 1 for each lane of pass (0 or 0xFFFF) that is set.
WIDE inline __m128i MaskBytes(__m256i pass) {
    const __m256i ones = _mm256_srli_epi16(pass, 15);
    return _mm_packus_epi16(_mm256_castsi256_si128(ones), _mm256_extracti128_si256(ones, 1));
}
// w (2, 4, 8 or 16) bytes of v at p.
WIDE inline void StoreBytes(uint8_t* p, int32_t w, __m128i v) { StoreWindow(reinterpret_cast<uint16_t*>(p), w / 2, v); }

// What a chunk gives: its pixels, its cells (in pairs of lanes) and the lanes that passed.
struct CellChunk {
    __m256i pixels, cells, pass;
};

// A run under the cells, at one level, or (kLanes) with each pixel's own level from levels, where
// 0 is a transparent pixel that neither draws nor writes its cell. Either way the formula takes
// its level lane by lane; opaque lanes copy the source as it is (in 5-5-5 with its top bit) and
// opaque chunks skip the formula.
template <bool k565, bool kConstDepth, bool kWrite, bool kMask, bool kLanes>
struct CellRun {
    // At the run's first pixel: its canvas column, pixels, source, depths, the row's cells and mask.
    int32_t column;
    uint16_t* dst;
    const uint16_t* src;
    const int16_t* imageDepth;
    int16_t depthOffset;
    int16_t* cells;
    uint8_t* mask;
    const uint16_t* levels;
    uint32_t level;
    Constants k;

    // One pixel, as the reference does it.
    void One(int32_t i) const {
        const uint32_t a = kLanes ? levels[i] : level;
        if (kLanes && a == 0) {
            if (kMask) mask[i] = 0;
            return;
        }
        const int32_t x = column + i;
        const int16_t d = AddDepth(depthOffset, kConstDepth ? imageDepth[0] : imageDepth[i]);
        int16_t& cell = cells[x / 2];
        const bool pass = cell <= d;
        if (kMask) mask[i] = pass;
        if (!pass) return;
        dst[i] = a == 31 ? src[i] : span::BlendExact<k565>(src[i], dst[i], a);
        if (kWrite && (x & 1)) cell = d;
    }
    WIDE CellChunk Blend(__m256i s, __m256i d, __m256i depth, __m256i pairs, __m256i a) const {
        __m256i fail = _mm256_cmpgt_epi16(pairs, depth);
        if (kLanes) fail = _mm256_or_si256(fail, _mm256_cmpeq_epi16(a, _mm256_setzero_si256()));
        const __m256i opaque = _mm256_cmpeq_epi16(a, k.low5);
        __m256i out = s;
        // The formula only where a lane that is drawn needs it: failing lanes (transparent ones
        // among them) keep the canvas's pixel whatever it gives.
        if (_mm256_movemask_epi8(_mm256_or_si256(opaque, fail)) != -1) {
            const __m256i na = _mm256_sub_epi16(k.low5, a);
            const Factors f{a, na, _mm256_slli_epi16(a, 11), _mm256_slli_epi16(na, 11), k};
            out = _mm256_blendv_epi8(Exact<k565>(Mix<k565>(s, d, f), k), s, opaque);
        }
        return {_mm256_blendv_epi8(out, d, fail), _mm256_blendv_epi8(depth, pairs, fail),
                _mm256_andnot_si256(fail, _mm256_cmpeq_epi16(fail, fail))};
    }
    WIDE __m256i Depth16(int32_t i) const {
        if constexpr (kConstDepth) return Splat16(static_cast<uint16_t>(AddDepth(depthOffset, imageDepth[0])));
        else return _mm256_add_epi16(Load16(reinterpret_cast<const uint16_t*>(imageDepth) + i), Splat16(static_cast<uint16_t>(depthOffset)));
    }
    // Sixteen pixels from i, at an even column.
    WIDE CellChunk Chunk(int32_t i) const {
        const __m256i pairs = CellPairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + (column + i) / 2)));
        return Blend(Load16(src + i), Load16(dst + i), Depth16(i), pairs, kLanes ? Load16(levels + i) : Splat16(level));
    }
    WIDE void Store(int32_t i, const CellChunk& c) const {
        Store16(dst + i, c.pixels);
        if (kWrite) _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + (column + i) / 2), OddLanes(c.cells));
        if (kMask) _mm_storeu_si128(reinterpret_cast<__m128i*>(mask + i), MaskBytes(c.pass));
    }
    // m pixels from i (an even column, m even, 2 <= m < 16) as two windows of w.
    WIDE void Windowed(int32_t i, int32_t m) const {
        const int32_t w = m >= 8 ? 8 : m >= 4 ? 4 : 2, hi = i + m - w;
        const __m256i depth = kConstDepth ? Depth16(0)
                                          : _mm256_add_epi16(Windows(reinterpret_cast<const uint16_t*>(imageDepth) + i, m, w),
                                                             Splat16(static_cast<uint16_t>(depthOffset)));
        auto* const cellWords = reinterpret_cast<uint16_t*>(cells);
        const __m256i pairs = CellPairs(_mm_unpacklo_epi64(LoadWindow(cellWords + (column + i) / 2, w / 2),
                                                           LoadWindow(cellWords + (column + hi) / 2, w / 2)));
        const CellChunk c = Blend(Windows(src + i, m, w), Windows(dst + i, m, w), depth, pairs,
                                  kLanes ? Windows(levels + i, m, w) : Splat16(level));
        StoreWindows(dst + i, m, w, c.pixels);
        if (kWrite) {
            const __m128i odd = OddLanes(c.cells);
            StoreWindow(cellWords + (column + hi) / 2, w / 2, _mm_unpackhi_epi64(odd, odd));
            StoreWindow(cellWords + (column + i) / 2, w / 2, odd);
        }
        if (kMask) {
            const __m128i bytes = MaskBytes(c.pass);
            StoreBytes(mask + hi, w, _mm_srli_si128(bytes, 8));
            StoreBytes(mask + i, w, bytes);
        }
    }
    // Pixels [i, end).
    WIDE __attribute__((always_inline)) void operator()(int32_t i, int32_t end) const {
        // A pixel at an odd column first and one at an even column last stand alone; neither
        // touches a cell that the chunks between them use.
        if ((column + i) & 1) One(i++);
        if (end > i && ((column + end) & 1)) One(--end);
        const int32_t m = end - i;
        if (m < 16) {
            if (m > 0) Windowed(i, m);
            return;
        }
        const CellChunk last = Chunk(end - 16);
        for (; i < end - 16; i += 16) Store(i, Chunk(i));
        Store(end - 16, last);
    }
};

#define WIDE_INLINE WIDE __attribute__((always_inline)) inline

template <bool k565, bool kConstDepth, bool kWrite, bool kMask>
WIDE_INLINE void CellRunOf(int32_t column, const SpanParams& p, uint32_t a) {
    CellRun<k565, kConstDepth, kWrite, kMask, false>{column, p.dst, p.src, p.imageDepth, p.depthOffset, p.canvasDepth,
                                                     p.mask, nullptr, a, ConstantsFor<k565>()}(0, p.count);
}
template <bool k565, bool kConstDepth>
WIDE_INLINE void CellRunBy(int32_t column, const SpanParams& p) {
    const uint32_t a = EffectiveLevel(p.level);
    if (p.mask) p.depthWrite ? CellRunOf<k565, kConstDepth, true, true>(column, p, a) : CellRunOf<k565, kConstDepth, false, true>(column, p, a);
    else p.depthWrite ? CellRunOf<k565, kConstDepth, true, false>(column, p, a) : CellRunOf<k565, kConstDepth, false, false>(column, p, a);
}

// A shown run's level as a blit draws it: the fixed alpha, its own level under translucency, or
// opaque; (level & mask) | base.
struct BlitLevel {
    uint32_t mask, base;
    explicit BlitLevel(const ImageBlit& blit) {
        const bool translucency = GetTranslucency() != 0;
        const uint32_t fixed = blit.alpha == 0 ? 0u : translucency ? blit.alpha : 31u;
        mask = fixed == 0 && translucency ? 31u : 0u;
        base = fixed != 0 ? fixed : translucency ? 0u : 31u;
    }
    uint32_t Of(uint32_t level) const { return (level & mask) | base; }
};

// EachCellRun (see SmallDepthSpans.h) in one pass per row: since every pixel takes the one-pixel
// formula under the cells, a row's runs differ only in their level, and the level can be a lane's
// own. The levels of a row's drawn pixels are laid out in lanes and the stretch from the first
// drawn pixel to the end of the last is blended as one run: short edge runs then cost a few lanes
// of a chunk instead of a run's set-up each.
constexpr int32_t kCellSegment = 512;

// Lays out the levels of the drawn stretch of the part [from, to) of a row's columns into levels
// (kCellSegment lanes and sixteen to spare, lane 0 for column from; image column x lands on canvas
// column `column` + x) and answers the stretch [first, last) from the first drawn pixel to the
// end of the last; empty when nothing is drawn.
// Only the stretch's lanes are written (transparent parts inside it as 0): the margins around a
// sprite's shape cost no stores. The stretch then takes in a transparent neighbour on either side
// where that puts its ends on cell boundaries, with a lane of 0, which neither draws nor writes its
// cell: a lone pixel at an end would otherwise take the one-pixel path.
struct LevelStretch {
    int32_t first, last;
};
WIDE inline LevelStretch LayLevels(const uint8_t* run, int32_t column, int32_t from, int32_t to, const BlitLevel& rule,
                                   uint16_t* levels) {
    LevelStretch s{to, from};
    // The runs that end before from are passed over; from there on only the last part is cut.
    int32_t start = 0, end = 0;
    while ((end = start + static_cast<int32_t>(RunLength(run))) <= from) {
        start = end;
        run += 2;
    }
    start = std::max(start, from);
    for (;;) {
        const uint8_t level = RunLevel(run);
        const int32_t stop = std::min(end, to);
        if (level != 0 && stop > start) {
            // A transparent gap since the last drawn part takes zeros.
            if (s.last > s.first)
                for (int32_t i = s.last - from; i < start - from; i += 16) Store16(levels + i, _mm256_setzero_si256());
            else
                s.first = start;
            const __m256i lanes = Splat16(rule.Of(level));
            uint16_t* out = levels + (start - from);
            for (int32_t i = 0; i < stop - start; i += 16) Store16(out + i, lanes);
            s.last = stop;
        }
        if (end >= to) break;
        start = end;
        run += 2;
        end = start + static_cast<int32_t>(RunLength(run));
    }
    if (s.first >= s.last) return s;
    if (((column + s.first) & 1) && s.first > from) levels[--s.first - from] = 0;
    if (((column + s.last) & 1) && s.last < to) levels[s.last++ - from] = 0;
    return s;
}

template <bool k565, bool kConstDepth, bool kMask>
WIDE void CellRows(const CellImageBlit& c) {
    const ImageBlit& b = c.image;
    const BlitLevel rule(b);
    alignas(32) uint16_t levels[kCellSegment + 16];
    const Constants k = ConstantsFor<k565>();
    const int16_t offset = c.imageDepth ? c.depthOffset : int16_t{0};
    for (int32_t row = 0; row < b.height; ++row) {
        const int32_t y = c.top + row;
        const ptrdiff_t line = static_cast<ptrdiff_t>(row) * b.srcPitch;
        uint16_t* const dst = b.dst + static_cast<ptrdiff_t>(row) * b.dstStride;
        int16_t* const cells = c.cells + static_cast<ptrdiff_t>(y / 2) * c.halfPitch;
        uint8_t* const mask = kMask ? c.mask + static_cast<ptrdiff_t>(row) * c.maskPitch : nullptr;
        for (int32_t from = b.left; from < b.right; from += kCellSegment) {
            const int32_t to = std::min(b.right, from + kCellSegment), at = from - b.left;
            const LevelStretch s = LayLevels(b.rows[row], c.column - b.left, from, to, rule, levels);
            if (kMask) {
                // Transparent parts clear the mask; inside the stretch their lanes do.
                const int32_t first = std::min(s.first, to), last = std::max(s.last, first);
                std::memset(mask + at, 0, static_cast<size_t>(first - from));
                std::memset(mask + at + (last - from), 0, static_cast<size_t>(to - last));
            }
            if (s.first >= s.last) continue;
            const int32_t i = s.first - from, end = s.last - from;
            const int16_t* depth = c.imageDepth ? c.imageDepth + line + at : c.constDepth;
            if ((y & 1) && c.depthWrite)
                CellRun<k565, kConstDepth, true, kMask, true>{c.column + at, dst + at, b.src + line + at, depth, offset, cells,
                                                          kMask ? mask + at : nullptr, levels, 0, k}(i, end);
            else
                CellRun<k565, kConstDepth, false, kMask, true>{c.column + at, dst + at, b.src + line + at, depth, offset, cells,
                                                           kMask ? mask + at : nullptr, levels, 0, k}(i, end);
        }
    }
}

template <bool k565, bool kConstDepth>
WIDE void CellImage(const CellImageBlit& c) {
    if (c.mask) CellRows<k565, kConstDepth, true>(c);
    else CellRows<k565, kConstDepth, false>(c);
}

// The shown runs of a whole image, handed to runs: Copy(dst, src, n) for an opaque one,
// Blend(a, dst, src, n, alone) for one at level a (1..30), alone when it is the only run its row
// stores. The walk is RunParts' without its clip test per run: the runs before the first drawn
// column are skipped, then each is cut only by the last. It holds no vector: each wide entry
// point below flattens it with its own run kernels.
template <typename Runs>
inline void WalkBlit(const ImageBlit& blit, Runs& runs) {
    const BlitLevel levels(blit);
    const uint32_t levelMask = levels.mask, base = levels.base;
    // In locals: the stores may alias the blit as far as the compiler knows.
    const uint8_t* const* const rows = blit.rows;
    const int32_t left = blit.left, right = blit.right, height = blit.height;
    const ptrdiff_t dstStride = blit.dstStride, srcPitch = blit.srcPitch;
    // Image column c lands on dst + c and comes from src + c.
    uint16_t* dst = blit.dst - left;
    const uint16_t* src = blit.src - left;
    for (int32_t row = 0; row < height; ++row, dst += dstStride, src += srcPitch) {
        const uint8_t* run = rows[row];
        int32_t from = 0, end = 0;
        while ((end = from + static_cast<int32_t>(RunLength(run))) <= left) {
            from = end;
            run += 2;
        }
        from = std::max(from, left);
        bool stored = false;
        for (;;) {
            const int32_t n = std::min(end, right) - from;
            const uint32_t level = RunLevel(run);
            if (level != 0 && n > 0) {
                const uint32_t a = (level & levelMask) | base;
                if (a == 31) runs.Copy(dst + from, src + from, n);
                else runs.Blend(a, dst + from, src + from, n, !stored && end >= right);
                stored = true;
            }
            if (end >= right) break;
            from = end;
            run += 2;
            end = from + static_cast<int32_t>(RunLength(run));
        }
    }
}

// The AVX2 run kernels of WalkBlit, with the level's factors made once for as long as it stays.
template <bool k565>
struct WideRuns {
    Factors f;
    uint32_t madeFor = 0;

    WIDE WideRuns() : f(FactorsFor<k565>(0)) {}
    WIDE void Level(uint32_t a) {
        if (a == madeFor) return;
        SetLevel(f, a);
        madeFor = a;
    }
    WIDE void Copy(uint16_t* dst, const uint16_t* src, int32_t n) { wide::Copy(dst, src, n); }
    WIDE void Blend(uint32_t a, uint16_t* dst, const uint16_t* src, int32_t n, bool) {
        Level(a);
        Run<k565, false>(f, dst, src, 0, n);
    }
};

template <bool k565>
WIDE __attribute__((flatten)) void Image(const ImageBlit& blit) {
    WideRuns<k565> runs;
    WalkBlit(blit, runs);
}

// An image whose rows are each one run over its whole width at one level (see
// ImageBlit::uniformLevel) is drawn as one run over the same columns in every row; where the
// canvas's rows lie a multiple of 8 bytes apart, each row also starts at the same place past an
// 8-byte boundary and so splits into the same groups (see SplitGroups). Its level's factors and
// its split are then made once for the image, and the rows are drawn with no run walk.

// The level its rows are drawn at (1..31), 0 when nothing is drawn, or -1 when the image is not
// drawn as uniform.
inline int32_t UniformLevelOf(const ImageBlit& b) {
    if (b.uniformLevel < 0 || b.dstStride % 4 != 0) return -1;
    if (b.uniformLevel == 0 || b.right <= b.left) return 0;
    return static_cast<int32_t>(BlitLevel(b).Of(static_cast<uint32_t>(b.uniformLevel)));
}

// row(dst, src) for each drawn row, from the blit's first drawn pixel.
template <typename Row>
inline void EachRow(const ImageBlit& b, Row row) {
    uint16_t* dst = b.dst;
    const uint16_t* src = b.src;
    const ptrdiff_t dstStride = b.dstStride, srcPitch = b.srcPitch;
    for (int32_t y = b.height; y > 0; --y, dst += dstStride, src += srcPitch) row(dst, src);
}

// Rows of n < 16 pixels as two windows of kWindow (see Windows).
template <bool k565, int32_t kWindow>
WIDE __attribute__((flatten)) void UniformWindows(const ImageBlit& b, const Factors& f, int32_t n, __m256i exact) {
    EachRow(b, [&](uint16_t* dst, const uint16_t* src) WIDE {
        StoreWindows(dst, n, kWindow, Mixed<k565>(Windows(src, n, kWindow), Windows(dst, n, kWindow), f, exact));
    });
}

// Opaque rows.
WIDE void UniformCopy(const ImageBlit& b) {
    const int32_t n = b.right - b.left;
    EachRow(b, [&](uint16_t* dst, const uint16_t* src) WIDE { Copy(dst, src, n); });
}

// Rows at level a (1..30), each as Run takes it, with its lane masks made once.
template <bool k565>
WIDE __attribute__((flatten)) void UniformImage(const ImageBlit& b, uint32_t a) {
    const int32_t n = b.right - b.left;
    const Factors f = FactorsFor<k565>(a);
    const GroupSplit g = SplitGroups(b.dst, n);
    if (n < 16) {
        const int32_t w = WindowFor(n);
        const __m256i exact = WindowsOutsideGroups(n, w, g);
        switch (w) {
            case 8: UniformWindows<k565, 8>(b, f, n, exact); break;
            case 4: UniformWindows<k565, 4>(b, f, n, exact); break;
            case 2: UniformWindows<k565, 2>(b, f, n, exact); break;
            default: UniformWindows<k565, 1>(b, f, n, exact); break;
        }
        return;
    }
    const int32_t last = n - 16;
    const __m256i firstExact = OutsideGroupsFrom(0, g), lastExact = OutsideGroupsFrom(last, g);
    const bool firstGrouped = _mm256_testz_si256(firstExact, firstExact), lastGrouped = _mm256_testz_si256(lastExact, lastExact);
    EachRow(b, [&](uint16_t* dst, const uint16_t* src) WIDE {
        // The last chunk may overlap the others: computed from the pixels before any store.
        const __m256i lastSource = Load16(src + last), lastDst = Load16(dst + last);
        const __m256i lastOut = lastGrouped ? AllGrouped<k565>(lastSource, lastDst, f) : Mixed<k565>(lastSource, lastDst, f, lastExact);
        const __m256i firstSource = Load16(src), firstDst = Load16(dst);
        Store16(dst, firstGrouped ? AllGrouped<k565>(firstSource, firstDst, f) : Mixed<k565>(firstSource, firstDst, f, firstExact));
        for (int32_t i = 16; i < last; i += 16) Store16(dst + i, AllGrouped<k565>(Load16(src + i), Load16(dst + i), f));
        Store16(dst + last, lastOut);
    });
}

// With AVX-512 (BW, VL) a row's lone run of up to 32 pixels is blended in one or two registers
// through masked loads and a masked store, in place of two windows or two overlapping chunks,
// with its grouped lanes from a table; and the formulas' constants stay in registers. Only a
// lone run: a masked load waits for earlier stores near the same bytes, a later load waits for
// a masked store's whole register span, and a row's next run starts right where one ends.
#define MASKED __attribute__((target("avx2,bmi2,avx512f,avx512bw,avx512vl")))

// MORVAI_NO_AVX512 (any value but "0") runs the client as on a processor without AVX-512, so
// that the paths such processors take can be measured and played on one that has it.
bool AllowsAvx512() {
    const std::string off = platform::GetEnvironmentValue("MORVAI_NO_AVX512");
    return off.empty() || off == "0";
}
const bool g_maskedSupported = g_supported && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                               __builtin_cpu_supports("bmi2") && AllowsAvx512();
std::atomic<bool> g_masked{g_maskedSupported};

// Lanes 0..k-1 of sixteen, for 0 <= k <= 16.
MASKED inline __mmask16 FirstLanes(int32_t k) { return static_cast<__mmask16>(_bzhi_u32(0xFFFF, static_cast<uint32_t>(k))); }

// Of the count <= 32 lanes from pixel `from` on of a run of n split as g, those that need no
// exact formula: those taking the grouped formula, and those past the run.
constexpr uint32_t GroupedLanes(const GroupSplit& g, int32_t n, int32_t from, int32_t count) {
    uint32_t lanes = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = from + i;
        if (x >= n || (x >= g.head && x < g.groupEnd)) lanes |= 1u << i;
    }
    return lanes;
}
// Those of a run of n <= 32 pixels, by the place of its first pixel (see SplitGroups) and n.
struct GroupedLaneTable {
    uint32_t lanes[4][33];
    constexpr GroupedLaneTable() : lanes{} {
        for (uint32_t place = 0; place < 4; ++place)
            for (int32_t n = 0; n <= 32; ++n) lanes[place][n] = GroupedLanes(SplitGroupsAt(place, n), n, 0, 32);
    }
};
constexpr GroupedLaneTable kGroupedLanes;

// With 32 vector registers the constants stay in registers for the whole image: hidden from
// the compiler, which would otherwise make them again for every run.
MASKED inline void Pin(Constants& k) {
    asm("" : "+v"(k.green), "+v"(k.high), "+v"(k.blue), "+v"(k.redBias), "+v"(k.greenBias), "+v"(k.one), "+v"(k.redKeep),
        "+v"(k.low5), "+v"(k.div31));
}

template <bool k565>
struct MaskedRuns : WideRuns<k565> {
    MASKED MaskedRuns() { Pin(this->f.k); }
    // Sixteen pixels, the lanes set in grouped by the grouped formula, the others exact.
    MASKED __m256i Chunk(__m256i s, __m256i d, __mmask16 grouped) const {
        const Factors& f = this->f;
        const Sums m = Mix<k565>(s, d, f);
        return grouped == 0xFFFF ? Grouped<k565>(m, f.k) : _mm256_mask_blend_epi16(grouped, Exact<k565>(m, f.k), Grouped<k565>(m, f.k));
    }
    MASKED void Blend(uint32_t a, uint16_t* dst, const uint16_t* src, int32_t n, bool alone) {
        if (!alone || n > 32) {
            WideRuns<k565>::Blend(a, dst, src, n, alone);
            return;
        }
        this->Level(a);
        const uint32_t grouped = kGroupedLanes.lanes[PlaceOf(dst)][n];
        if (n <= 16) {
            const __mmask16 run = FirstLanes(n);
            const __m256i out = Chunk(_mm256_maskz_loadu_epi16(run, src), _mm256_maskz_loadu_epi16(run, dst), static_cast<__mmask16>(grouped));
            _mm256_mask_storeu_epi16(dst, run, out);
            return;
        }
        // Both halves loaded before either is stored.
        const __mmask16 rest = FirstLanes(n - 16);
        const __m256i restDst = _mm256_maskz_loadu_epi16(rest, dst + 16);
        const __m256i first = Chunk(Load16(src), Load16(dst), static_cast<__mmask16>(grouped));
        const __m256i last = Chunk(_mm256_maskz_loadu_epi16(rest, src + 16), restDst, static_cast<__mmask16>(grouped >> 16));
        Store16(dst, first);
        _mm256_mask_storeu_epi16(dst + 16, rest, last);
    }
};

template <bool k565>
MASKED __attribute__((flatten)) void MaskedImage(const ImageBlit& blit) {
    MaskedRuns<k565> runs;
    WalkBlit(blit, runs);
}

// A glyph's kept coverage (see ImageCoverage): sixteen lanes at a time, each with its own level
// and formula, lane by lane what CoverEight gives. A glyph of up to eight columns takes two rows
// in one register, a wider one sixteen columns of a row at a time.
template <bool k565>
WIDE_INLINE __m256i Cover16(__m256i colour, __m256i dst, __m256i cover, const Constants& k) {
    // Set here member by member: made by a helper returning Factors, they stayed in memory
    // under GCC and the glyph blend ran at under half its speed.
    Factors f;
    f.a = _mm256_and_si256(cover, k.low5);
    f.na = _mm256_sub_epi16(k.low5, f.a);
    f.a11 = _mm256_slli_epi16(f.a, 11);
    f.na11 = _mm256_slli_epi16(f.na, 11);
    f.k = k;
    const Sums m = Mix<k565>(colour, dst, f);
    const __m256i out = _mm256_blendv_epi8(Exact<k565>(m, k), Grouped<k565>(m, k), _mm256_cmpgt_epi16(cover, k.low5));
    return _mm256_blendv_epi8(out, dst, _mm256_cmpeq_epi16(f.a, _mm256_setzero_si256()));
}

template <bool k565>
WIDE void CoverRows(const ImageBlit& b) {
    const Constants k = ConstantsFor<k565>();
    const __m256i colour = Splat16(b.colour);
    const int32_t width = b.right - b.left, height = b.height;
    const ptrdiff_t stride = b.dstStride;
    auto coverage = [&](const uint16_t* dst, int32_t row) {
        return b.coverage + static_cast<size_t>(PlaceOf(dst)) * b.coveragePlaceStep + static_cast<size_t>(row) * b.coverageStride;
    };
    int32_t row = 0;
    if (width <= 8 && b.room >= 8 && stride >= 8) {
        for (; row + 2 <= height; row += 2) {
            uint16_t* upper = b.dst + row * stride;
            uint16_t* lower = upper + stride;
            const __m128i bytes = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage(upper, row))),
                                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage(lower, row + 1))));
            if (_mm_testz_si128(bytes, bytes)) continue;
            const __m256i out = Cover16<k565>(colour, _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(lower), reinterpret_cast<const __m128i*>(upper)),
                                              _mm256_cvtepu8_epi16(bytes), k);
            _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(lower), reinterpret_cast<__m128i*>(upper), out);
        }
    }
    for (; row < height; ++row) {
        uint16_t* dst = b.dst + row * stride;
        const uint8_t* cover = coverage(dst, row);
        int32_t i = 0;
        for (; i + 16 <= width || (i < width && i + 16 <= b.room); i += 16) {
            // A kept row holds whole groups of eight: the second eight of a chunk may lie past it.
            const __m128i bytes = i + 16 <= b.coverageStride ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(cover + i))
                                                              : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cover + i));
            if (_mm_testz_si128(bytes, bytes)) continue;
            Store16(dst + i, Cover16<k565>(colour, Load16(dst + i), _mm256_cvtepu8_epi16(bytes), k));
        }
        if (i >= width) continue;
        // The last few at the canvas's right edge through a copy: nothing past the row is touched.
        alignas(32) uint16_t pixels[16] = {};
        alignas(16) uint8_t bytes[16] = {};
        const int32_t rest = width - i;
        std::memcpy(pixels, dst + i, static_cast<size_t>(rest) * 2);
        std::memcpy(bytes, cover + i, static_cast<size_t>(rest));
        const __m256i out = Cover16<k565>(colour, _mm256_load_si256(reinterpret_cast<const __m256i*>(pixels)),
                                          _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(bytes))), k);
        _mm256_store_si256(reinterpret_cast<__m256i*>(pixels), out);
        std::memcpy(dst + i, pixels, static_cast<size_t>(rest) * 2);
    }
}

// A uniform image (see UniformImage) in chunks of sixteen from the row's first pixel, the last
// through masked loads and a masked store: no chunk overlaps another. One-pixel lanes lie in the
// first chunk (the head) and in the last two (the tail, when the last chunk is shorter).
template <bool k565>
MASKED __attribute__((flatten)) void MaskedUniformImage(const ImageBlit& b, uint32_t a) {
    const int32_t n = b.right - b.left;
    MaskedRuns<k565> runs;
    runs.Level(a);
    const GroupSplit g = SplitGroups(b.dst, n);
    const int32_t lastAt = (n - 1) / 16 * 16;
    const __mmask16 lastLanes = FirstLanes(n - lastAt);
    const auto firstGrouped = static_cast<__mmask16>(GroupedLanes(g, n, 0, 16));
    const auto lastGrouped = static_cast<__mmask16>(GroupedLanes(g, n, lastAt, 16));
    const int32_t beforeLast = lastAt - 16;
    const auto beforeLastGrouped = static_cast<__mmask16>(GroupedLanes(g, n, beforeLast, 16));
    if (lastAt == 0) {
        EachRow(b, [&](uint16_t* dst, const uint16_t* src) MASKED {
            const __m256i out = runs.Chunk(_mm256_maskz_loadu_epi16(lastLanes, src), _mm256_maskz_loadu_epi16(lastLanes, dst), firstGrouped);
            _mm256_mask_storeu_epi16(dst, lastLanes, out);
        });
        return;
    }
    EachRow(b, [&](uint16_t* dst, const uint16_t* src) MASKED {
        // The masked loads before any store (see MaskedRuns).
        const __m256i lastDst = _mm256_maskz_loadu_epi16(lastLanes, dst + lastAt);
        const __m256i lastOut = runs.Chunk(_mm256_maskz_loadu_epi16(lastLanes, src + lastAt), lastDst, lastGrouped);
        Store16(dst, runs.Chunk(Load16(src), Load16(dst), firstGrouped));
        for (int32_t i = 16; i < beforeLast; i += 16) Store16(dst + i, AllGrouped<k565>(Load16(src + i), Load16(dst + i), runs.f));
        if (beforeLast > 0) Store16(dst + beforeLast, runs.Chunk(Load16(src + beforeLast), Load16(dst + beforeLast), beforeLastGrouped));
        _mm256_mask_storeu_epi16(dst + lastAt, lastLanes, lastOut);
    });
}

}  // namespace

bool HasWideSpans() { return g_on.load(std::memory_order_relaxed); }

bool UseWideSpans(bool on) { return g_on.exchange(on && g_supported, std::memory_order_relaxed); }

void BlendRun565(uint16_t* dst, const uint16_t* src, int32_t n, uint32_t a) { OneRun<true, false>(dst, src, 0, n, a); }
void BlendRun555(uint16_t* dst, const uint16_t* src, int32_t n, uint32_t a) { OneRun<false, false>(dst, src, 0, n, a); }
void FillRun565(uint16_t* dst, uint16_t colour, int32_t n, uint32_t a) { OneRun<true, true>(dst, nullptr, colour, n, a); }
void FillRun555(uint16_t* dst, uint16_t colour, int32_t n, uint32_t a) { OneRun<false, true>(dst, nullptr, colour, n, a); }
bool HasMaskedSpans() { return HasWideSpans() && g_masked.load(std::memory_order_relaxed); }

bool UseMaskedSpans(bool on) { return g_masked.exchange(on && g_maskedSupported, std::memory_order_relaxed); }

void CoverImage565(const ImageBlit* blit) { CoverRows<true>(*blit); }
void CoverImage555(const ImageBlit* blit) { CoverRows<false>(*blit); }
namespace {
template <bool k565>
void BlendImageBy(const ImageBlit& blit) {
    const int32_t uniform = UniformLevelOf(blit);
    if (uniform == 0) return;
    const bool masked = HasMaskedSpans();
    const auto a = static_cast<uint32_t>(uniform);
    if (uniform == 31) UniformCopy(blit);
    else if (uniform > 0) masked ? MaskedUniformImage<k565>(blit, a) : UniformImage<k565>(blit, a);
    else masked ? MaskedImage<k565>(blit) : Image<k565>(blit);
}
}  // namespace

void BlendImage565(const ImageBlit* blit) { BlendImageBy<true>(*blit); }
void BlendImage555(const ImageBlit* blit) { BlendImageBy<false>(*blit); }
WIDE void BlendCells565(int32_t column, const SpanParams* params, bool constDepth) {
    if (constDepth) CellRunBy<true, true>(column, *params);
    else CellRunBy<true, false>(column, *params);
}
WIDE void BlendCells555(int32_t column, const SpanParams* params, bool constDepth) {
    if (constDepth) CellRunBy<false, true>(column, *params);
    else CellRunBy<false, false>(column, *params);
}
void BlendCellImage565(const CellImageBlit* blit) {
    if (blit->imageDepth) CellImage<true, false>(*blit);
    else CellImage<true, true>(*blit);
}
void BlendCellImage555(const CellImageBlit* blit) {
    if (blit->imageDepth) CellImage<false, false>(*blit);
    else CellImage<false, true>(*blit);
}

#else

bool HasWideSpans() { return false; }
bool UseWideSpans(bool) { return false; }
bool HasMaskedSpans() { return false; }
bool UseMaskedSpans(bool) { return false; }
void BlendRun565(uint16_t*, const uint16_t*, int32_t, uint32_t) {}
void BlendRun555(uint16_t*, const uint16_t*, int32_t, uint32_t) {}
void FillRun565(uint16_t*, uint16_t, int32_t, uint32_t) {}
void FillRun555(uint16_t*, uint16_t, int32_t, uint32_t) {}
void BlendImage565(const ImageBlit*) {}
void BlendImage555(const ImageBlit*) {}
void CoverImage565(const ImageBlit*) {}
void CoverImage555(const ImageBlit*) {}
void BlendCells565(int32_t, const SpanParams*, bool) {}
void BlendCells555(int32_t, const SpanParams*, bool) {}
void BlendCellImage565(const CellImageBlit*) {}
void BlendCellImage555(const CellImageBlit*) {}

#endif

}  // namespace span::wide
