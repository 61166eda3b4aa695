// Eight pixels at a time where the rule allows it. Multiply, brighten and the partial fill are
// pixel by pixel by definition and share the plain forms.
#include "graphics/CacheSpans.h"

#include <algorithm>
#include <cstring>

#include "graphics/SpanPixel.h"
#include "graphics/SpanVector.h"

namespace {

using namespace span;
using namespace span::vec;

// Eight coverage bytes as lanes.
inline __m128i LoadAlpha(const uint8_t* alpha) {
    // Interleaving with zero widens each byte to a 16-bit lane, so eight coverage bytes line up
    // lane for lane with eight pixels.
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha)), _mm_setzero_si128());
}
inline void StoreAlpha(uint8_t* alpha, __m128i lanes) {
    // The pack saturates to bytes, which alters nothing here: each lane holds either a byte loaded
    // earlier or a level below 31. Just the low eight bytes are stored.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(alpha), _mm_packus_epi16(lanes, _mm_setzero_si128()));
}

// The flags settle before the loops what the span needs, so unused features cost no test per
// pixel. kMask implies a depth write: a span with a mask stores depth even when p.depthWrite is 0.
// The two lambdas have to keep the same rule, because a pixel's place in the span decides which of
// them draws it.
template <bool k565, bool kOpaque, bool kDepth, bool kConstDepth, bool kWrite, bool kMask>
void Blend(uint8_t* alpha, const SpanParams& p) {
    const uint32_t a = p.level;
    // The first image depth stands for the whole span. Without canvas depth BlendBy passes
    // kConstDepth as false, so imageDepth is not read at all.
    const int16_t constant = kConstDepth ? AddDepth(p.depthOffset, p.imageDepth[0]) : 0;
    auto depthOf = [&](int32_t i) { return kConstDepth ? constant : AddDepth(p.depthOffset, p.imageDepth[i]); };
    // This runs before the depth test, so an opaque span marks its whole row as covered, including
    // pixels the test then rejects. A translucent span marks pixels one by one, as they are drawn.
    if (kOpaque) std::memset(alpha, 31, static_cast<size_t>(p.count));
    const __m128i va = Splat(a), vna = Splat(31 - a), offset = Splat(static_cast<uint16_t>(p.depthOffset));
    const __m128i vconst = Splat(static_cast<uint16_t>(constant)), zero = _mm_setzero_si128();
    ByEights(
        p.count,
        [&](int32_t i) {
            if (kDepth) {
                const int16_t d = depthOf(i);
                // Equal depth passes: with 5 stored, an image depth of 5 draws and 4 does not.
                const bool pass = p.canvasDepth[i] <= d;
                if (kMask) p.mask[i] = pass;
                if (!pass) return;
                if (kWrite || kMask) p.canvasDepth[i] = d;
            }
            if (kOpaque) p.dst[i] = p.src[i];
            else if (alpha[i] == 0) {
                // The first draw on an empty pixel copies the source unblended and records its
                // level. Level 12 on an empty pixel stores 12; a later level 20 blends with weight
                // 20 and leaves the 12 in place.
                p.dst[i] = p.src[i];
                alpha[i] = static_cast<uint8_t>(a);
            } else {
                p.dst[i] = span::BlendExact<k565>(p.src[i], p.dst[i], a);
            }
        },
        [&](int32_t i, bool) {
            const __m128i dst = Load(p.dst + i, false), src = Load(p.src + i, false);
            __m128i draw = _mm_cmpeq_epi16(zero, zero);
            if (kDepth) {
                const __m128i d = kConstDepth ? vconst : _mm_add_epi16(Load(p.imageDepth + i, false), offset);
                const __m128i stored = Load(p.canvasDepth + i, false);
                // Starts from all lanes set and clears those whose stored depth is greater, a
                // signed compare that matches the scalar <=.
                draw = _mm_andnot_si128(_mm_cmpgt_epi16(stored, d), draw);
                // Rejected lanes get their old depth written back, since the store covers all
                // eight.
                if (kWrite || kMask) Store(p.canvasDepth + i, Select(draw, d, stored), false);
                if (kMask) StoreMask(p.mask + i, draw, false);
            }
            if (kOpaque) {
                Store(p.dst + i, Select(draw, src, dst), false);
                return;
            }
            const __m128i cover = LoadAlpha(alpha + i);
            const __m128i empty = _mm_cmpeq_epi16(cover, zero);
            // The blend is worked out for all eight lanes, then the empty ones are replaced by the
            // plain source.
            const __m128i out = Select(empty, src, vec::BlendExact<k565>(src, dst, va, vna));
            Store(p.dst + i, Select(draw, out, dst), false);
            // Coverage changes just where a lane was both drawn and empty. The choice rests on the
            // bytes loaded before this store.
            StoreAlpha(alpha + i, Select(_mm_and_si128(draw, empty), va, cover));
        });
}

// Picks the instance from the span's pointers. The order matters: a mask takes precedence over
// depthWrite because it stores depth anyway, and without canvas depth a mask is not written.
template <bool k565, bool kOpaque, bool kConstDepth>
void BlendBy(uint8_t* alpha, const SpanParams& p) {
    if (!p.canvasDepth) Blend<k565, kOpaque, false, false, false, false>(alpha, p);
    else if (p.mask) Blend<k565, kOpaque, true, kConstDepth, false, true>(alpha, p);
    else if (p.depthWrite) Blend<k565, kOpaque, true, kConstDepth, true, false>(alpha, p);
    else Blend<k565, kOpaque, true, kConstDepth, false, false>(alpha, p);
}

// Level 31 is the full weight, so from there on the source replaces the canvas and no blend is
// needed.
template <bool kConstDepth>
void BlendSpan(uint8_t* alpha, const SpanParams& p) {
    ByMode([&]<bool k565>() {
        if (p.level >= 31) BlendBy<k565, true, kConstDepth>(alpha, p);
        else BlendBy<k565, false, kConstDepth>(alpha, p);
    });
}

}  // namespace

void CacheBlendSpan(uint8_t* alpha, const SpanParams* params) { BlendSpan<false>(alpha, *params); }

void CacheBlendSpanConstDepth(uint8_t* alpha, const SpanParams* params) { BlendSpan<true>(alpha, *params); }

void CacheFillSpan(uint8_t* alpha, uint16_t* dst, uint16_t colour, int32_t n, uint8_t level) {
    reference::CacheFillSpan(alpha, dst, colour, n, level);
}

void CacheAddSpan(uint8_t* alpha, uint16_t* dst, const uint16_t* src, int32_t n, int16_t* canvasDepth,
                  const int16_t* imageDepth, uint32_t depthWrite, int16_t depthOffset) {
    (void)alpha;
    ByMode([&]<bool k565>() {
        const __m128i offset = Splat(static_cast<uint16_t>(depthOffset));
        ByEights(
            n,
            [&](int32_t i) {
                if (canvasDepth) {
                    const int16_t d = AddDepth(depthOffset, imageDepth[i]);
                    // A rejected pixel leaves both its colour and its depth alone, so the test has
                    // to come before either write.
                    if (canvasDepth[i] > d) return;
                    if (depthWrite) canvasDepth[i] = d;
                }
                dst[i] = AddPixel<k565>(src[i], dst[i]);
            },
            [&](int32_t i, bool) {
                const __m128i d0 = Load(dst + i, false);
                const __m128i sum = vec::Add<k565>(Load(src + i, false), d0);
                if (!canvasDepth) {
                    Store(dst + i, sum, false);
                    return;
                }
                const __m128i d = _mm_add_epi16(Load(imageDepth + i, false), offset);
                const __m128i stored = Load(canvasDepth + i, false);
                // This marks the rejected lanes, the inverse of the draw mask in Blend, which is
                // why the old values come first in the selects below.
                const __m128i fail = _mm_cmpgt_epi16(stored, d);
                Store(dst + i, Select(fail, d0, sum), false);
                if (depthWrite) Store(canvasDepth + i, Select(fail, stored, d), false);
            });
    });
}

void CacheMultiplySpan(uint8_t* alpha, uint16_t* dst, int32_t n, uint8_t level, const Color* colour,
                       const uint8_t* mask) {
    reference::CacheMultiplySpan(alpha, dst, n, level, colour, mask);
}

void CacheBrightenSpan(uint8_t* alpha, uint16_t* dst, int32_t n, uint8_t level, const Color* colour,
                       const uint8_t* mask) {
    reference::CacheBrightenSpan(alpha, dst, n, level, colour, mask);
}

void CacheShadowSpan(uint8_t* alpha, uint16_t* dst, int32_t n, uint8_t level, const int16_t* canvasDepth,
                     int16_t depth) {
    (void)alpha;
    ByMode([&]<bool k565>() {
        // The shadow keeps 31 - level parts of each pixel: level 10 keeps 21. A level above 31
        // would wrap in the unsigned subtraction.
        const __m128i keep = Splat(31u - level), vdepth = Splat(static_cast<uint16_t>(depth));
        ByGroups(
            dst, n,
            [&](int32_t i) {
                // One depth serves the whole span, and canvas depth is read but not changed by a
                // shadow.
                if (canvasDepth && canvasDepth[i] > depth) return;
                dst[i] = ShadowExact<k565>(dst[i], level);
            },
            [&](int32_t i, bool half) {
                const __m128i d0 = Load(dst + i, half);
                const __m128i dark = vec::ShadowGroup<k565>(d0, keep);
                if (!canvasDepth) {
                    Store(dst + i, dark, half);
                    return;
                }
                const __m128i fail = _mm_cmpgt_epi16(Load(canvasDepth + i, half), vdepth);
                Store(dst + i, Select(fail, d0, dark), half);
            });
    });
}
