#include "graphics/CanvasSpans.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/RunWalk.h"
#include "graphics/SpanPixel.h"
#include "graphics/WideSpans.h"

// SSE2 is part of every x86-64 processor; elsewhere (or built with MORVAI_PLAIN_SPANS) the
// one-pixel reference forms serve.
#if defined(__SSE2__) && !defined(MORVAI_PLAIN_SPANS)
#include "graphics/SpanVector.h"

namespace {

using namespace span;
using namespace span::vec;

// Blend under a depth test. Every pixel takes the one-pixel formula, so chunks of eight can
// start anywhere.
template <bool k565, bool kOpaque, bool kConstDepth, bool kWrite, bool kMask>
void BlendDepth(const SpanParams& p, uint32_t a) {
    const int16_t constant = kConstDepth ? AddDepth(p.depthOffset, p.imageDepth[0]) : 0;
    auto depthOf = [&](int32_t i) {
        return kConstDepth ? constant : AddDepth(p.depthOffset, p.imageDepth[i]);
    };
    const __m128i va = Splat(a), vna = Splat(31 - a), offset = Splat(static_cast<uint16_t>(p.depthOffset));
    const __m128i vconst = Splat(static_cast<uint16_t>(constant));
    ByEights(
        p.count,
        [&](int32_t i) {
            const int16_t d = depthOf(i);
            const bool pass = p.canvasDepth[i] <= d;
            if (kMask) p.mask[i] = pass;
            if (!pass) return;
            p.dst[i] = kOpaque ? p.src[i] : BlendExact<k565>(p.src[i], p.dst[i], a);
            if (kWrite || kMask) p.canvasDepth[i] = d;
        },
        [&](int32_t i, bool) {
            const __m128i d = kConstDepth ? vconst : _mm_add_epi16(Load(p.imageDepth + i, false), offset);
            const __m128i stored = Load(p.canvasDepth + i, false);
            const __m128i fail = _mm_cmpgt_epi16(stored, d);
            const __m128i dst = Load(p.dst + i, false), src = Load(p.src + i, false);
            const __m128i out = kOpaque ? src : vec::BlendExact<k565>(src, dst, va, vna);
            Store(p.dst + i, Select(fail, dst, out), false);
            if (kWrite || kMask) Store(p.canvasDepth + i, Select(fail, stored, d), false);
            if (kMask) StoreMask(p.mask + i, _mm_andnot_si128(fail, _mm_cmpeq_epi16(d, d)), false);
        });
}

template <bool k565, bool kConstDepth>
void BlendDepthBy(const SpanParams& p, uint32_t a) {
    const bool opaque = a == 31;
    if (p.mask) {
        if (opaque) BlendDepth<k565, true, kConstDepth, false, true>(p, a);
        else BlendDepth<k565, false, kConstDepth, false, true>(p, a);
    } else if (p.depthWrite) {
        if (opaque) BlendDepth<k565, true, kConstDepth, true, false>(p, a);
        else BlendDepth<k565, false, kConstDepth, true, false>(p, a);
    } else {
        if (opaque) BlendDepth<k565, true, kConstDepth, false, false>(p, a);
        else BlendDepth<k565, false, kConstDepth, false, false>(p, a);
    }
}

// Up to four pixels packed into (or out of) 64 bits without going through memory, which would
// stall the vector load that follows on the narrow stores.
inline uint64_t Gather(const uint16_t* p, int32_t count) {
    switch (count) {
        case 1: return p[0];
        case 2: return p[0] | static_cast<uint64_t>(p[1]) << 16;
        case 3: return p[0] | static_cast<uint64_t>(p[1]) << 16 | static_cast<uint64_t>(p[2]) << 32;
        default: return 0;
    }
}
inline void Scatter(uint16_t* p, int32_t count, uint64_t v) {
    switch (count) {
        case 3: p[2] = static_cast<uint16_t>(v >> 32); [[fallthrough]];
        case 2: p[1] = static_cast<uint16_t>(v >> 16); [[fallthrough]];
        case 1: p[0] = static_cast<uint16_t>(v); break;
        default: break;
    }
}

// Eight lanes from kFirst + 8 - k select the first k of eight; from kLast + k, the last k.
alignas(16) constexpr uint16_t kFirst[16] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
alignas(16) constexpr uint16_t kLast[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

// The one-pixel part of a grouped span (at most three pixels before the groups and three
// after) blended together in one register. kColour: the colour stands in for every source pixel.
template <bool k565, bool kColour>
void BlendEdges(uint16_t* dst, const uint16_t* src, uint16_t colour, int32_t n, GroupSplit g, uint32_t a) {
    const int32_t tail = n - g.groupEnd;
    if (g.head + tail == 0) return;
    if (n >= 8) {
        // Eight pixels at each end, the one-pixel formula kept on the edge lanes only; the other
        // lanes are written back as they were, before the groups read them.
        const __m128i va = Splat(a), vna = Splat(31 - a), c = Splat(colour);
        auto edge = [&](int32_t at, const uint16_t* lanes) {
            const __m128i d = Load(dst + at, false);
            const __m128i out = vec::BlendExact<k565>(kColour ? c : Load(src + at, false), d, va, vna);
            Store(dst + at, Select(Load(lanes, false), out, d), false);
        };
        if (g.head) edge(0, kFirst + 8 - g.head);
        if (tail) edge(n - 8, kLast + tail);
        return;
    }
    const auto pair = [](const uint16_t* p, int32_t head, int32_t at, int32_t tail) {
        return _mm_set_epi64x(static_cast<int64_t>(Gather(p + at, tail)), static_cast<int64_t>(Gather(p, head)));
    };
    const __m128i s = kColour ? Splat(colour) : pair(src, g.head, g.groupEnd, tail);
    const __m128i out = vec::BlendExact<k565>(s, pair(dst, g.head, g.groupEnd, tail), Splat(a), Splat(31 - a));
    Scatter(dst, g.head, static_cast<uint64_t>(_mm_cvtsi128_si64(out)));
    Scatter(dst + g.groupEnd, tail, static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(out, out))));
}

template <bool k565, bool kColour>
void BlendGroups(uint16_t* dst, const uint16_t* src, uint16_t colour, GroupSplit g, uint32_t a) {
    const vec::BlendFactors f(a);
    const __m128i c = Splat(colour);
    auto chunk = [&](int32_t i, bool half) {
        Store(dst + i, vec::BlendGroup<k565>(kColour ? c : Load(src + i, half), Load(dst + i, half), f), half);
    };
    int32_t i = g.head;
    // One group first when that puts the wide stores on 16-byte boundaries, which they then
    // never cross a cache line at.
    if ((reinterpret_cast<uintptr_t>(dst + i) & 15) && i + 4 <= g.groupEnd) {
        chunk(i, true);
        i += 4;
    }
    for (; i + 8 <= g.groupEnd; i += 8) chunk(i, false);
    if (i < g.groupEnd) chunk(i, true);
}

// kColour: colour in place of every source pixel (src unused).
template <bool k565, bool kColour>
void BlendGrouped(uint16_t* dst, const uint16_t* src, uint16_t colour, int32_t n, uint32_t a) {
    // Sixteen at a time, edges included, in one pass.
    if (wide::HasWideSpans()) {
        if constexpr (kColour) (k565 ? wide::FillRun565 : wide::FillRun555)(dst, colour, n, a);
        else (k565 ? wide::BlendRun565 : wide::BlendRun555)(dst, src, n, a);
        return;
    }
    const GroupSplit g = SplitGroups(dst, n);
    BlendEdges<k565, kColour>(dst, src, colour, n, g, a);
    BlendGroups<k565, kColour>(dst, src, colour, g, a);
}

// Sprites are mostly drawn without depth: that path stays small, apart from the many depth
// variants.
__attribute__((noinline)) void BlendUnderDepth(const SpanParams& p, uint32_t a, bool constDepth) {
    ByMode([&]<bool k565>() {
        if (constDepth) BlendDepthBy<k565, true>(p, a);
        else BlendDepthBy<k565, false>(p, a);
    });
}

inline void Blend(const SpanParams* params, bool constDepth) {
    const SpanParams& p = *params;
    const uint32_t a = EffectiveLevel(p.level);
    if (p.canvasDepth) {
        BlendUnderDepth(p, a, constDepth);
    } else if (a == 31) {
        std::memmove(p.dst, p.src, static_cast<size_t>(p.count) * 2);
    } else if (IsRgb555()) {
        BlendGrouped<false, false>(p.dst, p.src, 0, p.count, a);
    } else {
        BlendGrouped<true, false>(p.dst, p.src, 0, p.count, a);
    }
}

template <bool k565, bool kDepth, bool kWrite>
void Add(uint16_t* dst, const uint16_t* src, int32_t n, int16_t* canvasDepth, const int16_t* imageDepth,
         int16_t depthOffset) {
    const __m128i offset = Splat(static_cast<uint16_t>(depthOffset));
    ByEights(
        n,
        [&](int32_t i) {
            if (kDepth) {
                const int16_t d = AddDepth(depthOffset, imageDepth[i]);
                if (canvasDepth[i] > d) return;
                if (kWrite) canvasDepth[i] = d;
            }
            dst[i] = AddPixel<k565>(src[i], dst[i]);
        },
        [&](int32_t i, bool) {
            const __m128i d = Load(dst + i, false);
            const __m128i out = vec::Add<k565>(Load(src + i, false), d);
            if (!kDepth) {
                Store(dst + i, out, false);
                return;
            }
            const __m128i depth = _mm_add_epi16(Load(imageDepth + i, false), offset);
            const __m128i stored = Load(canvasDepth + i, false);
            const __m128i fail = _mm_cmpgt_epi16(stored, depth);
            Store(dst + i, Select(fail, d, out), false);
            if (kWrite) Store(canvasDepth + i, Select(fail, stored, depth), false);
        });
}

// Multiply and brighten have no four-pixel form; the compiler turns the divisions by 7905 into
// multiplications.
template <bool k565, bool kBrighten>
void Scale(uint16_t* dst, int32_t n, const uint32_t* f, const uint8_t* mask) {
    for (int32_t i = 0; i < n; ++i) {
        if (mask && !mask[i]) continue;
        dst[i] = kBrighten ? BrightenPixel<k565>(dst[i], f) : MultiplyPixel<k565>(dst[i], f);
    }
}

// Eight pixels of a coverage row: each lane takes its own level and formula, level 0 keeps
// the pixel.
template <bool k565>
inline __m128i CoverEight(__m128i colour, __m128i dst, __m128i coverage) {
    const __m128i level = _mm_and_si128(coverage, Splat(31));
    const __m128i grouped = _mm_cmpgt_epi16(coverage, Splat(31));
    const __m128i keep = _mm_cmpeq_epi16(level, _mm_setzero_si128());
    const vec::BlendFactors f(level);
    __m128i out = vec::BlendExact<k565>(colour, dst, f.a, f.na);
    // Glyph runs are mostly too short to hold a group.
    if (_mm_movemask_epi8(grouped)) out = Select(grouped, vec::BlendGroup<k565>(colour, dst, f), out);
    return Select(keep, dst, out);
}

// room: pixels from dst on that may be read and written back unchanged (at least n); coverage
// is readable, and 0, up to the same point.
template <bool k565>
void Cover(uint16_t* dst, uint16_t colour, const uint8_t* coverage, int32_t n, int32_t room) {
    const __m128i c = Splat(colour);
    int32_t i = 0;
    for (; i + 8 <= n || (i < n && i + 8 <= room); i += 8) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage + i));
        if (_mm_cvtsi128_si64(bytes) == 0) continue;
        const __m128i cover = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
        Store(dst + i, CoverEight<k565>(c, Load(dst + i, false), cover), false);
    }
    if (i >= n) return;
    // The last few through a register-sized copy: nothing past the row is read or written.
    alignas(16) uint16_t pixels[8] = {};
    alignas(16) uint8_t bytes[16] = {};
    const int32_t rest = n - i;
    std::memcpy(pixels, dst + i, static_cast<size_t>(rest) * 2);
    std::memcpy(bytes, coverage + i, static_cast<size_t>(rest));
    const __m128i cover = _mm_unpacklo_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(bytes)), _mm_setzero_si128());
    _mm_store_si128(reinterpret_cast<__m128i*>(pixels),
                    CoverEight<k565>(c, _mm_load_si128(reinterpret_cast<const __m128i*>(pixels)), cover));
    std::memcpy(dst + i, pixels, static_cast<size_t>(rest) * 2);
}

template <bool k565>
void BlendRows(const ImageBlit& b) {
    if (wide::HasWideSpans()) {
        (k565 ? wide::BlendImage565 : wide::BlendImage555)(&b);
        return;
    }
    const bool translucency = GetTranslucency() != 0;
    const uint32_t fixed = b.alpha == 0 ? 0u : translucency ? b.alpha : 31u;
    for (int32_t row = 0; row < b.height; ++row) {
        uint16_t* dst = b.dst + static_cast<ptrdiff_t>(row) * b.dstStride;
        const uint16_t* src = b.src + static_cast<ptrdiff_t>(row) * b.srcPitch;
        WalkRuns(b.rows[row], b.left, b.right, [&](int32_t x, int32_t n, uint8_t level) {
            if (level == 0) return;
            const uint32_t a = fixed != 0 ? fixed : translucency ? level : 31u;
            uint16_t* d = dst + (x - b.left);
            const uint16_t* s = src + (x - b.left);
            if (a == 31) std::memcpy(d, s, static_cast<size_t>(n) * 2);
            else BlendGrouped<k565, false>(d, s, 0, n, a);
        });
    }
}

// Glyph rows are runs of one to three pixels: each row's levels become coverage bytes, blended
// in one pass.
template <bool k565>
void FillRows(const ImageBlit& b) {
    const int32_t width = b.right - b.left;
    if (b.coverage) {
        if (wide::HasWideSpans()) {
            (k565 ? wide::CoverImage565 : wide::CoverImage555)(&b);
            return;
        }
        for (int32_t row = 0; row < b.height; ++row) {
            uint16_t* dst = b.dst + static_cast<ptrdiff_t>(row) * b.dstStride;
            const uint8_t* cover = b.coverage + static_cast<size_t>(PlaceOf(dst)) * b.coveragePlaceStep +
                                   static_cast<size_t>(row) * b.coverageStride;
            Cover<k565>(dst, b.colour, cover, width, b.room);
        }
        return;
    }
    // Each row's bytes, then eight that stay 0 so that the last step may take a whole register.
    const int32_t rowBytes = (width + 15) / 8 * 8;
    // The bytes of a batch of rows are all made before the first is read: a row read straight
    // after its short overlapping stores would wait for them to drain.
    constexpr int32_t kBatch = 16;
    thread_local std::vector<uint8_t> coverage;
    if (coverage.size() < static_cast<size_t>(rowBytes) * kBatch) coverage.resize(static_cast<size_t>(rowBytes) * kBatch);
    const bool translucency = GetTranslucency() != 0;
    // The bytes of one run (effective level a, 0 for a gap) of n pixels at column x of a row.
    auto covered = [&](uint8_t* bytes, uint16_t* dst, int32_t x, int32_t n, uint32_t a) {
        uint8_t* cover = bytes + x;
        if (n <= 8 && (n < 4 || a == 0 || a == 31)) {
            // Too short for a group: one store of eight bytes, the excess overwritten by the
            // runs that follow (or cleared after the row).
            const uint64_t eight = a * 0x0101010101010101ull;
            std::memcpy(cover, &eight, 8);
        } else if (a == 0) {
            std::memset(cover, 0, static_cast<size_t>(n));
        } else {
            CoverageOfRun(cover, dst + x, n, a);
        }
    };
    for (int32_t first = 0; first < b.height; first += kBatch) {
        const int32_t last = std::min(first + kBatch, b.height);
        for (int32_t row = first; row < last; ++row) {
            uint16_t* dst = b.dst + static_cast<ptrdiff_t>(row) * b.dstStride;
            uint8_t* bytes = coverage.data() + static_cast<size_t>(row - first) * rowBytes;
            if (b.left == 0) {
                // The common whole-width row: no cut on the left to look for.
                const uint8_t* run = b.rows[row];
                for (int32_t x = 0; x < b.right; run += 2) {
                    const auto length = static_cast<int32_t>(RunLength(run));
                    const uint32_t level = RunLevel(run);
                    covered(bytes, dst, x, std::min(length, b.right - x), level == 0 ? 0u : translucency ? level : 31u);
                    x += length;
                }
            } else {
                WalkRuns(b.rows[row], b.left, b.right, [&](int32_t x, int32_t n, uint8_t level) {
                    covered(bytes, dst, x - b.left, n, level == 0 ? 0u : translucency ? level : 31u);
                });
            }
            std::memset(bytes + width, 0, static_cast<size_t>(rowBytes - width));
        }
        for (int32_t row = first; row < last; ++row)
            Cover<k565>(b.dst + static_cast<ptrdiff_t>(row) * b.dstStride, b.colour,
                        coverage.data() + static_cast<size_t>(row - first) * rowBytes, width, b.room);
    }
}

}  // namespace

void BlendImage(const ImageBlit* blit) {
    ByMode([&]<bool k565>() { BlendRows<k565>(*blit); });
}

void FillImage(const ImageBlit* blit) {
    if (blit->right <= blit->left) return;
    ByMode([&]<bool k565>() { FillRows<k565>(*blit); });
}

void CoverageFillSpan(uint16_t* dst, uint16_t colour, const uint8_t* coverage, int32_t n) {
    ByMode([&]<bool k565>() { Cover<k565>(dst, colour, coverage, n, n); });
}

void BlendSpan(const SpanParams* params) { Blend(params, false); }

void BlendSpanConstDepth(const SpanParams* params) { Blend(params, true); }

void FillSpan(uint16_t* dst, uint16_t colour, int32_t n, uint8_t level) {
    const uint32_t a = EffectiveLevel(level);
    if (a == 31) {
        std::fill_n(dst, n, colour);
        return;
    }
    ByMode([&]<bool k565>() { BlendGrouped<k565, true>(dst, nullptr, colour, n, a); });
}

void AddSpan(uint16_t* dst, const uint16_t* src, int32_t n, int16_t* canvasDepth,
             const int16_t* imageDepth, uint32_t depthWrite, int16_t depthOffset) {
    ByMode([&]<bool k565>() {
        if (!canvasDepth) Add<k565, false, false>(dst, src, n, canvasDepth, imageDepth, depthOffset);
        else if (depthWrite) Add<k565, true, true>(dst, src, n, canvasDepth, imageDepth, depthOffset);
        else Add<k565, true, false>(dst, src, n, canvasDepth, imageDepth, depthOffset);
    });
}

void MultiplySpan(uint16_t* dst, int32_t n, uint8_t level, const Color* colour, const uint8_t* mask) {
    uint32_t f[3];
    ScaleFactors(colour, level, false, f);
    ByMode([&]<bool k565>() { Scale<k565, false>(dst, n, f, mask); });
}

void BrightenSpan(uint16_t* dst, int32_t n, uint8_t level, const Color* colour, const uint8_t* mask) {
    uint32_t f[3];
    ScaleFactors(colour, level, true, f);
    ByMode([&]<bool k565>() { Scale<k565, true>(dst, n, f, mask); });
}

void ShadowSpan(uint16_t* dst, int32_t n, uint8_t level, const int16_t* canvasDepth, int16_t depth) {
    ByMode([&]<bool k565>() {
        const __m128i keep = Splat(31u - level), limit = Splat(static_cast<uint16_t>(depth));
        ByGroups(
            dst, n,
            [&](int32_t i) {
                if (!canvasDepth || canvasDepth[i] <= depth) dst[i] = ShadowExact<k565>(dst[i], level);
            },
            [&](int32_t i, bool half) {
                const __m128i d = Load(dst + i, half);
                const __m128i out = vec::ShadowGroup<k565>(d, keep);
                if (!canvasDepth) {
                    Store(dst + i, out, half);
                    return;
                }
                const __m128i fail = _mm_cmpgt_epi16(Load(canvasDepth + i, half), limit);
                Store(dst + i, Select(fail, d, out), half);
            });
    });
}

void GridModulateSpan(uint16_t* dst, const uint8_t* cell, int32_t n) {
    ByMode([&]<bool k565>() {
        const __m128i f[3] = {Splat(cell[1]), Splat(cell[2]), Splat(cell[3])};
        ByGroups(
            dst, n, [&](int32_t i) { dst[i] = GridExact<k565>(dst[i], cell + 1); },
            [&](int32_t i, bool half) { Store(dst + i, vec::GridGroup<k565>(Load(dst + i, half), f), half); });
    });
}

#else

void BlendSpan(const SpanParams* params) { reference::BlendSpan(params); }
void BlendSpanConstDepth(const SpanParams* params) { reference::BlendSpanConstDepth(params); }
void FillSpan(uint16_t* dst, uint16_t colour, int32_t n, uint8_t level) { reference::FillSpan(dst, colour, n, level); }
void AddSpan(uint16_t* dst, const uint16_t* src, int32_t n, int16_t* canvasDepth, const int16_t* imageDepth,
             uint32_t depthWrite, int16_t depthOffset) {
    reference::AddSpan(dst, src, n, canvasDepth, imageDepth, depthWrite, depthOffset);
}
void MultiplySpan(uint16_t* dst, int32_t n, uint8_t level, const Color* colour, const uint8_t* mask) {
    reference::MultiplySpan(dst, n, level, colour, mask);
}
void BrightenSpan(uint16_t* dst, int32_t n, uint8_t level, const Color* colour, const uint8_t* mask) {
    reference::BrightenSpan(dst, n, level, colour, mask);
}
void ShadowSpan(uint16_t* dst, int32_t n, uint8_t level, const int16_t* canvasDepth, int16_t depth) {
    reference::ShadowSpan(dst, n, level, canvasDepth, depth);
}
void GridModulateSpan(uint16_t* dst, const uint8_t* cell, int32_t n) { reference::GridModulateSpan(dst, cell, n); }
void CoverageFillSpan(uint16_t* dst, uint16_t colour, const uint8_t* coverage, int32_t n) {
    reference::CoverageFillSpan(dst, colour, coverage, n);
}
void BlendImage(const ImageBlit* blit) { reference::BlendImage(blit); }
void FillImage(const ImageBlit* blit) { reference::FillImage(blit); }

#endif
