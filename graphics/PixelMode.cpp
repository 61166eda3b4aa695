#include "graphics/PixelMode.h"

#include <atomic>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "app/UserProfile.h"

namespace {

std::atomic<uint16_t> g_colorKey{0};

// One row of red, green and blue bytes into the pixel mode, as PixelPack does it.
template <bool kRgb555>
inline void PackRowOf(const uint8_t* __restrict rgb, uint16_t* __restrict out, int32_t count) {
    for (int32_t x = 0; x < count; ++x, rgb += 3)
        out[x] = kRgb555 ? static_cast<uint16_t>((rgb[0] & 0xF8) << 7 | (rgb[1] & 0xF8) << 2 | rgb[2] >> 3)
                         : static_cast<uint16_t>((rgb[0] & 0xF8) << 8 | (rgb[1] & 0xFC) << 3 | rgb[2] >> 3);
}

void PackRowPlain(const uint8_t* rgb, uint16_t* out, int32_t count, bool rgb555) {
    rgb555 ? PackRowOf<true>(rgb, out, count) : PackRowOf<false>(rgb, out, count);
}

// Every picture of a video is packed on the main thread, beside the decoder's threads, and every
// loaded JPEG picture too: where the processor has AVX2, sixteen pixels a step. Each 128-bit half takes eight pixels (24 bytes, read
// as two overlapping 16-byte loads: pixels 0-4 from the first, 5-7 from the second), and byte
// shuffles spread each colour into 16-bit lanes. Written out: the compiler vectorises the plain
// loop only at its highest optimisation level, and the default build would pack one pixel at a
// time, a third of the picture's budget.
#if defined(__x86_64__)
template <bool kRgb555>
__attribute__((target("avx2"))) void PackRowWideOf(const uint8_t* rgb, uint16_t* out, int32_t count) {
    // Byte k of a lane's colour: -1 leaves the byte zero.
#define MORVAI_LANES(a, b, c, d, e, f, g, h)                                                       \
    _mm256_setr_epi8(a, -1, b, -1, c, -1, d, -1, e, -1, f, -1, g, -1, h, -1, a, -1, b, -1, c, -1, d, -1, e, -1, f, -1, \
                     g, -1, h, -1)
    const __m256i redFirst = MORVAI_LANES(0, 3, 6, 9, 12, -1, -1, -1);
    const __m256i redSecond = MORVAI_LANES(-1, -1, -1, -1, -1, 7, 10, 13);
    const __m256i greenFirst = MORVAI_LANES(1, 4, 7, 10, 13, -1, -1, -1);
    const __m256i greenSecond = MORVAI_LANES(-1, -1, -1, -1, -1, 8, 11, 14);
    const __m256i blueFirst = MORVAI_LANES(2, 5, 8, 11, 14, -1, -1, -1);
    const __m256i blueSecond = MORVAI_LANES(-1, -1, -1, -1, -1, 9, 12, 15);
#undef MORVAI_LANES
    const __m256i redKeep = _mm256_set1_epi16(0xF8);
    const __m256i greenKeep = _mm256_set1_epi16(kRgb555 ? 0xF8 : 0xFC);
    const auto load = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    int32_t x = 0;
    for (; x + 16 <= count; x += 16, rgb += 48) {
        const __m256i first = _mm256_inserti128_si256(_mm256_castsi128_si256(load(rgb)), load(rgb + 24), 1);
        const __m256i second = _mm256_inserti128_si256(_mm256_castsi128_si256(load(rgb + 8)), load(rgb + 32), 1);
        const __m256i red = _mm256_or_si256(_mm256_shuffle_epi8(first, redFirst), _mm256_shuffle_epi8(second, redSecond));
        const __m256i green =
            _mm256_or_si256(_mm256_shuffle_epi8(first, greenFirst), _mm256_shuffle_epi8(second, greenSecond));
        const __m256i blue = _mm256_or_si256(_mm256_shuffle_epi8(first, blueFirst), _mm256_shuffle_epi8(second, blueSecond));
        const __m256i packed = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(red, redKeep), kRgb555 ? 7 : 8),
                            _mm256_slli_epi16(_mm256_and_si256(green, greenKeep), kRgb555 ? 2 : 3)),
            _mm256_srli_epi16(blue, 3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), packed);
    }
    PackRowOf<kRgb555>(rgb, out + x, count - x);
}

__attribute__((target("avx2"))) void PackRowWide(const uint8_t* rgb, uint16_t* out, int32_t count, bool rgb555) {
    rgb555 ? PackRowWideOf<true>(rgb, out, count) : PackRowWideOf<false>(rgb, out, count);
}
const auto g_packRow = __builtin_cpu_supports("avx2") ? &PackRowWide : &PackRowPlain;
#else
const auto g_packRow = &PackRowPlain;
#endif

}  // namespace

void SetPixelMode(uint32_t mode) { pixel_detail::pixelMode.store(mode, std::memory_order_relaxed); }
uint16_t GetCurrentColorKey() { return g_colorKey.load(std::memory_order_relaxed); }
void SetCurrentColorKey(uint16_t key) { g_colorKey.store(key, std::memory_order_relaxed); }

void SelectPixelMode(uint32_t mode) {
    SetPixelMode(mode);
    SetCurrentColorKey(mode == PixelMode::Rgb555 ? ColorKeyTable[1] : ColorKeyTable[2]);
}

void SetTranslucency(uint32_t on) { pixel_detail::translucency.store(on, std::memory_order_relaxed); }

void RestorePlayerTranslucency(uint32_t fallback) {
    const UserProfile* profile = UserProfile::Instance();
    SetTranslucency(profile ? (profile->alphaBlending != 0 ? 1u : 0u) : fallback);
}

uint16_t GetColorKey() {
    const uint32_t mode = GetPixelMode();
    return mode < 3 ? ColorKeyTable[mode] : 0;
}

bool IsColorKey(uint16_t pixel) { return pixel == GetColorKey(); }

uint16_t PixelPack(uint8_t r, uint8_t g, uint8_t b) {
    if (IsRgb555()) return static_cast<uint16_t>((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3);
    return static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
}

void PixelPackRow(const uint8_t* rgb, uint16_t* out, int32_t count) { g_packRow(rgb, out, count, IsRgb555()); }

void PixelUnpack(uint16_t pixel, uint8_t* r, uint8_t* g, uint8_t* b) {
    if (IsRgb555()) {
        *r = static_cast<uint8_t>((pixel & 0x7C00) >> 7);
        *g = static_cast<uint8_t>((pixel & 0x03E0) >> 2);
    } else {
        *r = static_cast<uint8_t>((pixel & 0xF800) >> 8);
        *g = static_cast<uint8_t>((pixel & 0x07E0) >> 3);
    }
    *b = static_cast<uint8_t>((pixel & 0x001F) << 3);
}

uint32_t PixelFormatKind(uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    if (redMask == 0xF800 && greenMask == 0x07E0 && blueMask == 0x001F) return PixelMode::Rgb565;
    if (redMask == 0x7C00 && greenMask == 0x03E0 && blueMask == 0x001F) return PixelMode::Rgb555;
    return 0;
}

PixelModeScope::PixelModeScope(uint32_t mode, uint32_t translucency)
    : mode_(GetPixelMode()), key_(GetCurrentColorKey()), translucency_(GetTranslucency()) {
    SetPixelMode(mode);
    SetCurrentColorKey(mode < 3 ? ColorKeyTable[mode] : 0);
    SetTranslucency(translucency);
}

PixelModeScope::~PixelModeScope() {
    SetPixelMode(mode_);
    SetCurrentColorKey(key_);
    SetTranslucency(translucency_);
}
