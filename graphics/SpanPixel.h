// One-pixel forms of the blending rules shared by the span routines. Each rule works on the
// channels in their own widths (5 bits; green 6 bits in 5-6-5) or on the 8-bit scale
// (c << 3, green c << 2 in 5-6-5) and drops remainders. The "Group" forms are what the
// four-pixel paths compute: they shift by 5 where the one-pixel forms divide by 31.
#pragma once

#include <algorithm>
#include <cstdint>

#include "app/Color.h"
#include "graphics/PixelMode.h"

namespace span {

template <bool k565>
struct Channels {
    static constexpr int kRedShift = k565 ? 11 : 10;
    static constexpr uint32_t kGreenMax = k565 ? 63 : 31;
    // Shift between a green value and the 8-bit scale.
    static constexpr int kGreenScale = k565 ? 2 : 3;
    // The group blend's rounding bias: 8 on the 8-bit scale, shifted back to the channel.
    static constexpr uint32_t kGreenBias = k565 ? 2 : 1;

    static uint32_t R(uint32_t p) { return (p >> kRedShift) & 31; }
    static uint32_t G(uint32_t p) { return (p >> 5) & kGreenMax; }
    static uint32_t B(uint32_t p) { return p & 31; }
    static uint16_t Make(uint32_t r, uint32_t g, uint32_t b) {
        return static_cast<uint16_t>(r << kRedShift | g << 5 | b);
    }
};

// Level actually used by the alpha-blending and colour-fill routines.
inline uint32_t EffectiveLevel(uint8_t level) { return GetTranslucency() ? level : 31u; }

// Pixels [0, head) and [groupEnd, n) take the one-pixel forms; [head, groupEnd) are the groups
// of four, which start on the first 8-byte boundary of the destination.
struct GroupSplit {
    int32_t head;
    int32_t groupEnd;
};
// place: the first pixel's position past an 8-byte boundary, in pixels (0..3).
constexpr GroupSplit SplitGroupsAt(uint32_t place, int32_t n) {
    const int32_t head = std::min<int32_t>(n, static_cast<int32_t>((4 - place % 4) % 4));
    return {head, head + (n - head) / 4 * 4};
}
inline uint32_t PlaceOf(const uint16_t* dst) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dst) % 8 / 2); }
inline GroupSplit SplitGroups(const uint16_t* dst, int32_t n) { return SplitGroupsAt(PlaceOf(dst), n); }

// The coverage bytes of one run of n pixels at effective level a (1..31, see EffectiveLevel)
// whose first pixel lands at place (see SplitGroupsAt), as FillSpan would treat them: the level,
// and the group flag on the pixels FillSpan blends four at a time.
inline void CoverageOfRunAt(uint8_t* coverage, uint32_t place, int32_t n, uint32_t a) {
    const GroupSplit g = a == 31 ? GroupSplit{n, n} : SplitGroupsAt(place, n);
    for (int32_t i = 0; i < n; ++i)
        coverage[i] = static_cast<uint8_t>(i >= g.head && i < g.groupEnd ? a | 0x80 : a);
}
// The same for a run whose first pixel lands on dst.
inline void CoverageOfRun(uint8_t* coverage, const uint16_t* dst, int32_t n, uint32_t a) {
    CoverageOfRunAt(coverage, PlaceOf(dst), n, a);
}

template <bool k565>
inline uint16_t BlendExact(uint32_t s, uint32_t d, uint32_t a) {
    using C = Channels<k565>;
    const uint32_t na = 31 - a;
    return C::Make((C::R(s) * a + C::R(d) * na) / 31, (C::G(s) * a + C::G(d) * na) / 31,
                   (C::B(s) * a + C::B(d) * na) / 31);
}

template <bool k565>
inline uint16_t BlendGroup(uint32_t s, uint32_t d, uint32_t a) {
    using C = Channels<k565>;
    const uint32_t na = 31 - a;
    return C::Make((C::R(s) * a + C::R(d) * na + 1) >> 5,
                   (C::G(s) * a + C::G(d) * na + C::kGreenBias) >> 5,
                   (C::B(s) * a + C::B(d) * na + 1) >> 5);
}

template <bool k565>
inline uint16_t AddPixel(uint32_t s, uint32_t d) {
    using C = Channels<k565>;
    return C::Make(std::min(C::R(s) + C::R(d), 31u), std::min(C::G(s) + C::G(d), C::kGreenMax),
                   std::min(C::B(s) + C::B(d), 31u));
}

// Applies an 8-bit-scale rule to each channel: rule(channel index 0..2, c8) -> out8.
template <bool k565, typename Rule>
inline uint16_t Scale8(uint32_t d, Rule rule) {
    using C = Channels<k565>;
    constexpr int g = C::kGreenScale;
    return C::Make(rule(0, C::R(d) << 3) >> 3, rule(1, C::G(d) << g) >> g, rule(2, C::B(d) << 3) >> 3);
}

// f: three factors 7905 - (255 - k) x L.
template <bool k565>
inline uint16_t MultiplyPixel(uint32_t d, const uint32_t* f) {
    return Scale8<k565>(d, [f](int c, uint32_t c8) { return c8 * f[c] / 7905; });
}

// f: three factors k x L.
template <bool k565>
inline uint16_t BrightenPixel(uint32_t d, const uint32_t* f) {
    return Scale8<k565>(d, [f](int c, uint32_t c8) { return std::min(c8 * 2 * f[c] / 7905, 255u); });
}

template <bool k565>
inline uint16_t ShadowExact(uint32_t d, uint32_t level) {
    using C = Channels<k565>;
    const uint32_t k = 31 - level;
    return C::Make(C::R(d) * k / 31, C::G(d) * k / 31, C::B(d) * k / 31);
}

template <bool k565>
inline uint16_t ShadowGroup(uint32_t d, uint32_t level) {
    using C = Channels<k565>;
    const uint32_t k = 31 - level;
    return C::Make((C::R(d) * k) >> 5, (C::G(d) * k) >> 5, (C::B(d) * k) >> 5);
}

// f: the cell's three factors 0..255.
template <bool k565>
inline uint16_t GridExact(uint32_t d, const uint8_t* f) {
    return Scale8<k565>(d, [f](int c, uint32_t c8) { return std::min(c8 * 2 * f[c] / 255, 255u); });
}

template <bool k565>
inline uint16_t GridGroup(uint32_t d, const uint8_t* f) {
    using C = Channels<k565>;
    constexpr int g = C::kGreenScale;
    auto t = [f](int c, uint32_t c8) { return std::min(2 * (c8 * f[c]), 65535u); };
    return C::Make(t(0, C::R(d) << 3) >> 11, t(1, C::G(d) << g) >> (8 + g), t(2, C::B(d) << 3) >> 11);
}

// Factors of the multiply rule (7905 - (255 - k) x L) or of the brighten rule (k x L) for each of
// the colour's red, green and blue bytes.
inline void ScaleFactors(const Color* colour, uint8_t level, bool brighten, uint32_t* f) {
    const uint8_t k[3] = {colour->r, colour->g, colour->b};
    for (int c = 0; c < 3; ++c) f[c] = brighten ? k[c] * level : 7905 - (255 - k[c]) * level;
}

inline int16_t AddDepth(int16_t offset, int16_t depth) {
    return static_cast<int16_t>(static_cast<uint16_t>(offset) + static_cast<uint16_t>(depth));
}

// Calls body<true>() in 5-6-5 (and the unknown mode), body<false>() in 5-5-5.
template <typename Body>
inline void ByMode(Body body) {
    if (IsRgb555()) body.template operator()<false>();
    else body.template operator()<true>();
}

}  // namespace span
