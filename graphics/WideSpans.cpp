#include "graphics/WideSpans.h"

#include <atomic>

#if defined(__x86_64__) && !defined(MORVAI_PLAIN_SPANS)
#define MORVAI_WIDE_SPANS 1
#include <immintrin.h>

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

template <bool k565>
WIDE void Groups(uint16_t* dst, const uint16_t* src, int32_t n, uint32_t level) {
    const __m256i a = Splat16(level), na = Splat16(31 - level);
    const __m256i a11 = Splat16(level << 11), na11 = Splat16((31 - level) << 11);
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), BlendGroup16<k565>(s, d, a, na, a11, na11));
    }
    const vec::BlendFactors f(level);
    for (; i + 4 <= n; i += 4) {
        const bool half = i + 8 > n;
        vec::Store(dst + i, vec::BlendGroup<k565>(vec::Load(src + i, half), vec::Load(dst + i, half), f), half);
        if (!half) i += 4;
    }
}

}  // namespace

bool HasWideSpans() { return g_on.load(std::memory_order_relaxed); }

bool UseWideSpans(bool on) { return g_on.exchange(on && g_supported, std::memory_order_relaxed); }

void BlendGroups565(uint16_t* dst, const uint16_t* src, int32_t n, uint32_t a) { Groups<true>(dst, src, n, a); }
void BlendGroups555(uint16_t* dst, const uint16_t* src, int32_t n, uint32_t a) { Groups<false>(dst, src, n, a); }

#else

bool HasWideSpans() { return false; }
bool UseWideSpans(bool) { return false; }
void BlendGroups565(uint16_t*, const uint16_t*, int32_t, uint32_t) {}
void BlendGroups555(uint16_t*, const uint16_t*, int32_t, uint32_t) {}

#endif

}  // namespace span::wide
