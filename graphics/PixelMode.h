// 16-bit pixel layouts, the colour key and the translucency switch.
//
// The pixel mode, the current colour key and the translucency switch are process-wide. The
// screen writes the first two on the main thread while the image loader thread reads them when
// it converts decoded pixels, so they are relaxed atomics: each value is read whole, and the
// ordering with the images themselves comes from the image store's own locks.
#pragma once

#include <atomic>
#include <cstdint>

namespace PixelMode {
// 0 (not yet known) is handled as 5-6-5 everywhere; code tests only for Rgb555.
enum : uint32_t { Unknown = 0, Rgb555 = 1, Rgb565 = 2 };
}  // namespace PixelMode

inline constexpr uint16_t ColorKeyTable[3] = {0, 0x7C1F, 0xF81F};

namespace pixel_detail {
// Read at every span call: inline so that reading them costs one load.
inline std::atomic<uint32_t> pixelMode{PixelMode::Unknown};
inline std::atomic<uint32_t> translucency{1};
}  // namespace pixel_detail

inline uint32_t GetPixelMode() { return pixel_detail::pixelMode.load(std::memory_order_relaxed); }
// The screen's job only (and tests'); keeps the current colour key unchanged.
void SetPixelMode(uint32_t mode);
uint16_t GetCurrentColorKey();
void SetCurrentColorKey(uint16_t key);
// Sets the mode and the matching current colour key together, as the screen does.
void SelectPixelMode(uint32_t mode);

inline uint32_t GetTranslucency() { return pixel_detail::translucency.load(std::memory_order_relaxed); }
void SetTranslucency(uint32_t on);
// The switch back to the player's translucency option while a profile is in play, else to the
// fallback (the character and monster libraries after their fading draws).
void RestorePlayerTranslucency(uint32_t fallback);

inline bool IsRgb555() { return GetPixelMode() == PixelMode::Rgb555; }

// The colour key of the current mode from the table (0 while the mode is unknown).
uint16_t GetColorKey();
bool IsColorKey(uint16_t pixel);

// Low bits of each byte are dropped, never rounded.
uint16_t PixelPack(uint8_t r, uint8_t g, uint8_t b);
// PixelPack over a row of count red, green and blue byte triples.
void PixelPackRow(const uint8_t* rgb, uint16_t* out, int32_t count);
// The low bits of each byte come back as 0.
void PixelUnpack(uint16_t pixel, uint8_t* r, uint8_t* g, uint8_t* b);

// Archive pictures are 5-6-5; in 5-5-5 mode they are converted while loading. The 5-6-5 colour
// key lands on the 5-5-5 one.
constexpr uint16_t Convert565To555(uint16_t v) {
    return static_cast<uint16_t>(((v >> 1) & 0x7FE0) | (v & 0x1F));
}

// Pixel-format probe of a surface: 2 for the 5-6-5 masks, 1 for the 5-5-5 masks, 0 for any other
// (alpha mask and bit count are not looked at).
uint32_t PixelFormatKind(uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

// Sets a mode (with its colour key) and the translucency switch for a while and puts the previous
// values back when it goes; for tests and tools that switch modes.
class PixelModeScope {
public:
    explicit PixelModeScope(uint32_t mode, uint32_t translucency = 1);
    ~PixelModeScope();
    PixelModeScope(const PixelModeScope&) = delete;
    PixelModeScope& operator=(const PixelModeScope&) = delete;

private:
    uint32_t mode_;
    uint16_t key_;
    uint32_t translucency_;
};
