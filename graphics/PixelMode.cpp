#include "graphics/PixelMode.h"

#include <atomic>

#include "app/UserProfile.h"

namespace {

std::atomic<uint16_t> g_colorKey{0};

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
