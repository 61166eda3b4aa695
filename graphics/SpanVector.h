// Eight 16-bit pixels at a time (SSE2) for the fast span routines. Every operation here gives,
// lane by lane, exactly the value of the matching one-pixel form in SpanPixel.h.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "graphics/SpanPixel.h"

namespace span::vec {

// A chunk is 8 pixels, or 4 (the lower half of the register) for the last group of a span.
inline __m128i Load(const void* p, bool half) {
    return half ? _mm_loadl_epi64(static_cast<const __m128i*>(p)) : _mm_loadu_si128(static_cast<const __m128i*>(p));
}
inline void Store(void* p, __m128i v, bool half) {
    if (half) _mm_storel_epi64(static_cast<__m128i*>(p), v);
    else _mm_storeu_si128(static_cast<__m128i*>(p), v);
}
// Mask bytes of 1 where a lane of `pass` (0 or 0xFFFF) is set, 0 elsewhere.
inline void StoreMask(uint8_t* mask, __m128i pass, bool half) {
    const __m128i bytes = _mm_packus_epi16(_mm_srli_epi16(pass, 15), _mm_setzero_si128());
    if (half) {
        const int32_t four = _mm_cvtsi128_si32(bytes);
        __builtin_memcpy(mask, &four, 4);
    } else {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(mask), bytes);
    }
}
// where ? a : b, lane by lane (where is 0 or 0xFFFF).
inline __m128i Select(__m128i where, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(where, a), _mm_andnot_si128(where, b));
}
inline __m128i Splat(uint32_t v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }

template <bool k565>
struct Px {
    using C = Channels<k565>;
    static __m128i R(__m128i p) {
        if constexpr (k565) return _mm_srli_epi16(p, 11);
        else return _mm_and_si128(_mm_srli_epi16(p, 10), Splat(31));
    }
    static __m128i G(__m128i p) { return _mm_and_si128(_mm_srli_epi16(p, 5), Splat(C::kGreenMax)); }
    static __m128i B(__m128i p) { return _mm_and_si128(p, Splat(31)); }
    static __m128i Make(__m128i r, __m128i g, __m128i b) {
        return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, C::kRedShift), _mm_slli_epi16(g, 5)), b);
    }
};

// s x a + d x (31 - a) per channel: at most 63 x 31, so it fits a lane.
template <bool k565>
struct Mix {
    __m128i r, g, b;
    Mix(__m128i s, __m128i d, __m128i a, __m128i na) {
        using P = Px<k565>;
        r = _mm_add_epi16(_mm_mullo_epi16(P::R(s), a), _mm_mullo_epi16(P::R(d), na));
        g = _mm_add_epi16(_mm_mullo_epi16(P::G(s), a), _mm_mullo_epi16(P::G(d), na));
        b = _mm_add_epi16(_mm_mullo_epi16(P::B(s), a), _mm_mullo_epi16(P::B(d), na));
    }
};

// x / 31 for 0 <= x <= 2261, the quotient dropped to an integer.
inline __m128i Div31(__m128i x) { return _mm_mulhi_epu16(x, Splat(2115)); }

template <bool k565>
inline __m128i BlendExact(__m128i s, __m128i d, __m128i a, __m128i na) {
    const Mix<k565> m(s, d, a, na);
    return Px<k565>::Make(Div31(m.r), Div31(m.g), Div31(m.b));
}

// The grouped blend with each channel kept at its own bits: a channel value c at bit k times
// a << (16 - k) through the high half of the product is exactly c x a, so the channels need no
// shifting out and back. In 5-6-5 red shares its mask with blue: blue adds less than 32 to
// each red product, which the mask drops.
// The level's factors, made once per span.
struct BlendFactors {
    __m128i a, na, a11, na11;
    explicit BlendFactors(uint32_t level)
        : a(Splat(level)), na(Splat(31 - level)), a11(Splat(level << 11)), na11(Splat((31 - level) << 11)) {}
    // A level of its own in every lane.
    explicit BlendFactors(__m128i level)
        : a(level), na(_mm_sub_epi16(Splat(31), level)), a11(_mm_slli_epi16(a, 11)), na11(_mm_slli_epi16(na, 11)) {}
};

template <bool k565>
inline __m128i BlendGroup(__m128i s, __m128i d, const BlendFactors& f) {
    const __m128i a = f.a, na = f.na, a11 = f.a11, na11 = f.na11;
    auto high = [&](__m128i mask) {
        return _mm_add_epi16(_mm_mulhi_epu16(_mm_and_si128(s, mask), a11), _mm_mulhi_epu16(_mm_and_si128(d, mask), na11));
    };
    if constexpr (k565) {
        const __m128i redBlue = Splat(0xF81F);
        const __m128i ms = _mm_and_si128(s, redBlue), md = _mm_and_si128(d, redBlue);
        const __m128i red = _mm_and_si128(
            _mm_add_epi16(_mm_add_epi16(_mm_mulhi_epu16(ms, a11), _mm_mulhi_epu16(md, na11)), Splat(64)), Splat(0xF800));
        const __m128i blue = _mm_and_si128(
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(ms, a), _mm_mullo_epi16(md, na)), Splat(1)), 5),
            Splat(31));
        const __m128i green = _mm_and_si128(_mm_add_epi16(high(Splat(0x07E0)), Splat(2)), Splat(0x07E0));
        return _mm_or_si128(_mm_or_si128(red, green), blue);
    } else {
        // Red comes out times 32 at bit 0 of its field, hence the bias 32.
        const __m128i red = _mm_and_si128(_mm_add_epi16(high(Splat(0x7C00)), Splat(32)), Splat(0x7C00));
        const __m128i green = _mm_and_si128(_mm_add_epi16(high(Splat(0x03E0)), Splat(1)), Splat(0x03E0));
        const __m128i m = Splat(31);
        const __m128i blue = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(s, m), a), _mm_mullo_epi16(_mm_and_si128(d, m), na)),
                          Splat(1)),
            5);
        return _mm_or_si128(_mm_or_si128(red, green), blue);
    }
}

template <bool k565>
inline __m128i Add(__m128i s, __m128i d) {
    using P = Px<k565>;
    return P::Make(_mm_min_epi16(_mm_add_epi16(P::R(s), P::R(d)), Splat(31)),
                   _mm_min_epi16(_mm_add_epi16(P::G(s), P::G(d)), Splat(Channels<k565>::kGreenMax)),
                   _mm_min_epi16(_mm_add_epi16(P::B(s), P::B(d)), Splat(31)));
}

template <bool k565>
inline __m128i ShadowGroup(__m128i d, __m128i keep) {
    using P = Px<k565>;
    return P::Make(_mm_srli_epi16(_mm_mullo_epi16(P::R(d), keep), 5),
                   _mm_srli_epi16(_mm_mullo_epi16(P::G(d), keep), 5),
                   _mm_srli_epi16(_mm_mullo_epi16(P::B(d), keep), 5));
}

// f holds the three factors splatted. The 8-bit-scale product fits a lane; the doubling
// saturates.
template <bool k565>
inline __m128i GridGroup(__m128i d, const __m128i* f) {
    using P = Px<k565>;
    constexpr int g = Channels<k565>::kGreenScale;
    auto t = [](__m128i c8, __m128i factor) {
        const __m128i x = _mm_mullo_epi16(c8, factor);
        return _mm_adds_epu16(x, x);
    };
    return P::Make(_mm_srli_epi16(t(_mm_slli_epi16(P::R(d), 3), f[0]), 11),
                   _mm_srli_epi16(t(_mm_slli_epi16(P::G(d), g), f[1]), 8 + g),
                   _mm_srli_epi16(t(_mm_slli_epi16(P::B(d), 3), f[2]), 11));
}

// Runs one(i) for the one-pixel part of a span and chunk(i, half) for its groups of four,
// eight pixels at a time where it can.
template <typename One, typename Chunk>
inline void ByGroups(const uint16_t* dst, int32_t n, One one, Chunk chunk) {
    const GroupSplit g = SplitGroups(dst, n);
    int32_t i = 0;
    for (; i < g.head; ++i) one(i);
    for (; i + 8 <= g.groupEnd; i += 8) chunk(i, false);
    if (i < g.groupEnd) {
        chunk(i, true);
        i += 4;
    }
    for (; i < n; ++i) one(i);
}

// Runs chunk(i, false) over whole chunks of eight and one(i) for the rest: for routines whose
// four-pixel form equals the one-pixel form.
template <typename One, typename Chunk>
inline void ByEights(int32_t n, One one, Chunk chunk) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) chunk(i, false);
    for (; i < n; ++i) one(i);
}

}  // namespace span::vec
