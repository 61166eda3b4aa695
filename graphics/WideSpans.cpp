#include "graphics/WideSpans.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "graphics/CanvasSpans.h"
#include "graphics/PixelMode.h"

#if defined(__x86_64__) && !defined(MORVAI_PLAIN_SPANS)
#define MORVAI_WIDE_SPANS 1
#include <immintrin.h>

#include "graphics/Image.h"
#include "graphics/SpanVector.h"
#endif

namespace span::wide {

#ifdef MORVAI_WIDE_SPANS

namespace {

const bool g_supported = __builtin_cpu_supports("avx2");
std::atomic<bool> g_on{g_supported};

#define WIDE __attribute__((target("avx2")))

WIDE inline __m256i Splat16(uint32_t v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); }

WIDE inline __m256i High(__m256i s, __m256i d, __m256i mask, __m256i a11, __m256i na11) {
    return _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(s, mask), a11),
                            _mm256_mulhi_epu16(_mm256_and_si256(d, mask), na11));
}

// Lane by lane the 8-pixel vec::BlendGroup, sixteen pixels at a time.
template <bool k565>
WIDE inline __m256i BlendGroup16(__m256i s, __m256i d, __m256i a, __m256i na, __m256i a11, __m256i na11) {
    if constexpr (k565) {
        const __m256i redBlue = Splat16(0xF81F);
        const __m256i ms = _mm256_and_si256(s, redBlue), md = _mm256_and_si256(d, redBlue);
        const __m256i red = _mm256_and_si256(
            _mm256_add_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(ms, a11), _mm256_mulhi_epu16(md, na11)), Splat16(64)),
            Splat16(0xF800));
        const __m256i blue = _mm256_and_si256(
            _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(ms, a), _mm256_mullo_epi16(md, na)), Splat16(1)), 5),
            Splat16(31));
        const __m256i green = _mm256_and_si256(_mm256_add_epi16(High(s, d, Splat16(0x07E0), a11, na11), Splat16(2)), Splat16(0x07E0));
        return _mm256_or_si256(_mm256_or_si256(red, green), blue);
    } else {
        const __m256i red = _mm256_and_si256(_mm256_add_epi16(High(s, d, Splat16(0x7C00), a11, na11), Splat16(32)), Splat16(0x7C00));
        const __m256i green = _mm256_and_si256(_mm256_add_epi16(High(s, d, Splat16(0x03E0), a11, na11), Splat16(1)), Splat16(0x03E0));
        const __m256i m = Splat16(31);
        const __m256i blue = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, m), a),
                                              _mm256_mullo_epi16(_mm256_and_si256(d, m), na)),
                             Splat16(1)),
            5);
        return _mm256_or_si256(_mm256_or_si256(red, green), blue);
    }
}

// x / 31 for 0 <= x <= 2261, as vec::Div31.
WIDE inline __m256i Div31(__m256i x) { return _mm256_mulhi_epu16(x, Splat16(2115)); }

WIDE inline __m256i MixExact(__m256i cs, __m256i cd, __m256i a, __m256i na) {
    return Div31(_mm256_add_epi16(_mm256_mullo_epi16(cs, a), _mm256_mullo_epi16(cd, na)));
}

// Lane by lane vec::BlendExact, sixteen pixels at a time.
template <bool k565>
WIDE inline __m256i BlendExact16(__m256i s, __m256i d, __m256i a, __m256i na) {
    const __m256i five = Splat16(31), green = Splat16(k565 ? 63 : 31);
    constexpr int kRed = k565 ? 11 : 10;
    const __m256i rs = _mm256_and_si256(_mm256_srli_epi16(s, kRed), five);
    const __m256i rd = _mm256_and_si256(_mm256_srli_epi16(d, kRed), five);
    const __m256i gs = _mm256_and_si256(_mm256_srli_epi16(s, 5), green);
    const __m256i gd = _mm256_and_si256(_mm256_srli_epi16(d, 5), green);
    const __m256i bs = _mm256_and_si256(s, five), bd = _mm256_and_si256(d, five);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(MixExact(rs, rd, a, na), kRed),
                                           _mm256_slli_epi16(MixExact(gs, gd, a, na), 5)),
                           MixExact(bs, bd, a, na));
}

// Lane masks of the first k (head) and the last k (tail) of sixteen lanes, k = 0..3.
alignas(32) constexpr uint16_t kHeadLanes[4][16] = {
    {}, {0xFFFF}, {0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0xFFFF}};
alignas(32) constexpr uint16_t kTailLanes[4][16] = {
    {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF}};

// The level's factors and the run's group split.
struct RunSetUp {
    __m256i a, na, a11, na11;
    // Lanes whose index i in the run has head <= i < groupEnd take the four-pixel formula.
    __m256i beforeHead, groupEnd;
};

// Sixteen pixels from index i of the run on, each by its own formula.
template <bool k565>
WIDE inline __m256i Edge(const RunSetUp& u, int32_t i, __m256i s, __m256i d) {
    const __m256i index = _mm256_add_epi16(_mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                           Splat16(static_cast<uint32_t>(i)));
    const __m256i grouped = _mm256_and_si256(_mm256_cmpgt_epi16(index, u.beforeHead), _mm256_cmpgt_epi16(u.groupEnd, index));
    return _mm256_blendv_epi8(BlendExact16<k565>(s, d, u.a, u.na), BlendGroup16<k565>(s, d, u.a, u.na, u.a11, u.na11),
                              grouped);
}

template <bool kColour>
WIDE inline __m256i Source(const uint16_t* src, __m256i colour, int32_t i) {
    if constexpr (kColour) return colour;
    else return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
}
WIDE inline __m256i Load16(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
WIDE inline void Store16(uint16_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// A whole run of 16 <= n < 32768 pixels at level 1..30 in chunks of sixteen, each pixel taking
// the formula its place in the run gives it (see SplitGroups). Only the first and the last chunk
// can hold one-pixel lanes, so only they compute both formulas. The last chunk overlaps the one
// before it: it is computed from the pixels as they were, before any store, and gives the
// overlapped pixels the same values. kColour: colour stands in for every source pixel.
template <bool k565, bool kColour>
WIDE __attribute__((always_inline)) inline void Run(RunSetUp u, uint16_t* dst, const uint16_t* src, uint16_t colour, int32_t n) {
    const GroupSplit g = SplitGroups(dst, n);
    u.beforeHead = Splat16(static_cast<uint32_t>(g.head - 1));
    u.groupEnd = Splat16(static_cast<uint32_t>(g.groupEnd));
    const __m256i c = Splat16(colour);
    const int32_t last = n - 16;
    if (n >= 32) {
        // The head (at most three lanes at the bottom of the first chunk) and the tail (at most
        // three at the top of the last) take the one-pixel formula in one register: the first
        // chunk's lower half beside the last chunk's upper half.
        const __m256i lastSource = Source<kColour>(src, c, last), lastDst = Load16(dst + last);
        __m256i lastOut = BlendGroup16<k565>(lastSource, lastDst, u.a, u.na, u.a11, u.na11);
        const __m256i s = Source<kColour>(src, c, 0), d = Load16(dst);
        __m256i firstOut = BlendGroup16<k565>(s, d, u.a, u.na, u.a11, u.na11);
        const int32_t tail = n - g.groupEnd;
        if (g.head + tail > 0) {
            const __m256i exact = BlendExact16<k565>(_mm256_permute2x128_si256(s, lastSource, 0x30),
                                                     _mm256_permute2x128_si256(d, lastDst, 0x30), u.a, u.na);
            firstOut = _mm256_blendv_epi8(firstOut, exact, _mm256_load_si256(reinterpret_cast<const __m256i*>(kHeadLanes[g.head])));
            lastOut = _mm256_blendv_epi8(lastOut, exact, _mm256_load_si256(reinterpret_cast<const __m256i*>(kTailLanes[tail])));
        }
        Store16(dst, firstOut);
        for (int32_t i = 16; i < last; i += 16)
            Store16(dst + i, BlendGroup16<k565>(Source<kColour>(src, c, i), Load16(dst + i), u.a, u.na, u.a11, u.na11));
        Store16(dst + last, lastOut);
        return;
    }
    const __m256i lastSource = Source<kColour>(src, c, last), lastDst = Load16(dst + last);
    const __m256i lastOut = g.groupEnd < n ? Edge<k565>(u, last, lastSource, lastDst)
                                           : BlendGroup16<k565>(lastSource, lastDst, u.a, u.na, u.a11, u.na11);
    if (last > 0) {
        const __m256i s = Source<kColour>(src, c, 0), d = Load16(dst);
        Store16(dst, g.head > 0 ? Edge<k565>(u, 0, s, d) : BlendGroup16<k565>(s, d, u.a, u.na, u.a11, u.na11));
        for (int32_t i = 16; i < last; i += 16) {
            const __m256i si = Source<kColour>(src, c, i), di = Load16(dst + i);
            Store16(dst + i, i + 16 <= g.groupEnd ? BlendGroup16<k565>(si, di, u.a, u.na, u.a11, u.na11)
                                                  : Edge<k565>(u, i, si, di));
        }
    }
    Store16(dst + last, lastOut);
}

// Every shown run of a whole image (see BlendImage in CanvasSpans.h): runs of sixteen pixels
// or more here, with the level's factors made once for as long as the level stays; shorter
// ones through shortRun.
template <bool k565, bool kColour>
WIDE void OneRun(uint16_t* dst, const uint16_t* src, uint16_t colour, int32_t n, uint32_t level) {
    Run<k565, kColour>(RunSetUp{Splat16(level), Splat16(31 - level), Splat16(level << 11), Splat16((31 - level) << 11), {}, {}},
                       dst, src, colour, n);
}

// An opaque run copied: short ones (tiles, sprite bodies) in whole registers, the last one
// overlapping the one before, with no call.
WIDE inline void Copy(uint16_t* dst, const uint16_t* src, int32_t n) {
    if (n < 16 || n > 256) {
        std::memcpy(dst, src, static_cast<size_t>(n) * 2);
        return;
    }
    const __m256i last = Load16(src + n - 16);
    for (int32_t i = 0; i < n - 16; i += 16) Store16(dst + i, Load16(src + i));
    Store16(dst + n - 16, last);
}

template <bool k565>
WIDE void Image(const ImageBlit& b, ShortRun shortRun) {
    const bool translucency = GetTranslucency() != 0;
    const uint32_t fixed = b.alpha == 0 ? 0u : translucency ? b.alpha : 31u;
    uint32_t madeFor = 0;
    RunSetUp u{};
    for (int32_t row = 0; row < b.height; ++row) {
        uint16_t* const dst = b.dst + static_cast<ptrdiff_t>(row) * b.dstStride;
        const uint16_t* const src = b.src + static_cast<ptrdiff_t>(row) * b.srcPitch;
        const uint8_t* run = b.rows[row];
        for (int32_t position = 0; position < b.right; run += 2) {
            const int32_t end = position + static_cast<int32_t>(RunLength(run));
            const int32_t from = std::max(position, b.left), n = std::min(end, b.right) - from;
            const int32_t x = from - b.left;
            const uint8_t level = RunLevel(run);
            position = end;
            if (n <= 0 || level == 0) continue;
            const uint32_t a = fixed != 0 ? fixed : translucency ? level : 31u;
            if (a == 31) {
                Copy(dst + x, src + x, n);
            } else if (n < kWideRunMin || n > kWideRunMax) {
                shortRun(dst + x, src + x, n, a);
            } else {
                if (a != madeFor) {
                    u.a = Splat16(a);
                    u.na = Splat16(31 - a);
                    u.a11 = Splat16(a << 11);
                    u.na11 = Splat16((31 - a) << 11);
                    madeFor = a;
                }
                Run<k565, false>(u, dst + x, src + x, 0, n);
            }
        }
    }
}

}  // namespace

bool HasWideSpans() { return g_on.load(std::memory_order_relaxed); }

bool UseWideSpans(bool on) { return g_on.exchange(on && g_supported, std::memory_order_relaxed); }

void BlendRun565(uint16_t* dst, const uint16_t* src, int32_t n, uint32_t a) { OneRun<true, false>(dst, src, 0, n, a); }
void BlendRun555(uint16_t* dst, const uint16_t* src, int32_t n, uint32_t a) { OneRun<false, false>(dst, src, 0, n, a); }
void FillRun565(uint16_t* dst, uint16_t colour, int32_t n, uint32_t a) { OneRun<true, true>(dst, nullptr, colour, n, a); }
void FillRun555(uint16_t* dst, uint16_t colour, int32_t n, uint32_t a) { OneRun<false, true>(dst, nullptr, colour, n, a); }
void BlendImage565(const ImageBlit* blit, ShortRun shortRun) { Image<true>(*blit, shortRun); }
void BlendImage555(const ImageBlit* blit, ShortRun shortRun) { Image<false>(*blit, shortRun); }

#else

bool HasWideSpans() { return false; }
bool UseWideSpans(bool) { return false; }
void BlendRun565(uint16_t*, const uint16_t*, int32_t, uint32_t) {}
void BlendRun555(uint16_t*, const uint16_t*, int32_t, uint32_t) {}
void FillRun565(uint16_t*, uint16_t, int32_t, uint32_t) {}
void FillRun555(uint16_t*, uint16_t, int32_t, uint32_t) {}
void BlendImage565(const ImageBlit*, ShortRun) {}
void BlendImage555(const ImageBlit*, ShortRun) {}

#endif

}  // namespace span::wide
