// The display layer's off-screen 16-bit surfaces, in plain memory: an aligned pixel buffer whose
// pitch is a multiple of 4 pixels (so four-pixel groups fall on the same columns on every row),
// the memory kind asked for (recorded only), lock and unlock, the lost state with restore, and
// the pixel-format masks. Surfaces come from the process's SurfaceFactory, which the display
// device installs; tests install one that fails, loses or answers another format on request.
#pragma once

#include <cstdint>
#include <memory>

#include "app/Geometry.h"
#include "graphics/AlignedBuffer.h"

// Result codes of the display layer; DDError carries them.
namespace SurfaceResult {
constexpr int32_t Ok = 0;
constexpr int32_t Lost = -2005532222;
constexpr int32_t OutOfVideoMemory = -2005532292;
constexpr int32_t OutOfMemory = -2147024882;
constexpr int32_t InvalidParams = -2147024809;
constexpr int32_t NotLocked = -2005532128;
}  // namespace SurfaceResult

struct SurfaceFormat {
    uint32_t redMask = 0xF800;
    uint32_t greenMask = 0x07E0;
    uint32_t blueMask = 0x001F;
    bool operator==(const SurfaceFormat&) const = default;
};

inline constexpr SurfaceFormat kFormat565{0xF800, 0x07E0, 0x001F};
inline constexpr SurfaceFormat kFormat555{0x7C00, 0x03E0, 0x001F};

class Surface {
public:
    Surface(int32_t width, int32_t height, bool videoMemory, SurfaceFormat format);
    virtual ~Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    bool IsVideoMemory() const { return videoMemory_; }
    SurfaceFormat GetPixelFormat() const { return format_; }

    // Whole-surface lock. A lost surface answers Lost and gives nothing until it is restored.
    int32_t Lock(uint16_t** pixels, int32_t* pitchBytes);
    int32_t Unlock();
    bool IsLocked() const { return locked_; }

    bool IsLost() const { return lost_; }
    // The memory survives, its contents do not count: callers redraw after a restore.
    int32_t Restore();

    // rect null: the whole surface. The rectangle is cut to the surface.
    int32_t Fill(const Rect* rect, uint16_t colour);
    // Copies src's rectangle to (top, left); both are cut to their surfaces.
    int32_t Copy(int32_t top, int32_t left, const Surface& src, const Rect& srcRect);

    // What the display does to every surface on a mode switch or when the program loses the
    // display; tests use it to reach the restore paths.
    void MarkLost() { lost_ = true; }
    void SetRestoreFails(bool fails) { restoreFails_ = fails; }
    void SetUnlockFails(bool fails) { unlockFails_ = fails; }

    // For the presenter and for tests: the memory without a lock.
    const uint16_t* Pixels() const { return pixels_.Data(); }
    int32_t PitchPixels() const { return pitch_; }

private:
    int32_t width_;
    int32_t height_;
    int32_t pitch_;
    bool videoMemory_;
    SurfaceFormat format_;
    AlignedBuffer<uint16_t> pixels_;
    bool locked_ = false;
    bool lost_ = false;
    bool restoreFails_ = false;
    bool unlockFails_ = false;
};

class SurfaceFactory {
public:
    virtual ~SurfaceFactory() = default;

    // Null with *result set when the surface cannot be made.
    virtual std::unique_ptr<Surface> Create(int32_t width, int32_t height, bool videoMemory,
                                            int32_t* result);

    // The factory drawing code uses: the installed one, else a plain one making 5-6-5 surfaces.
    static SurfaceFactory& Current();
    // Returns the previous one; null puts the plain one back.
    static SurfaceFactory* Install(SurfaceFactory* factory);

    // Controls for the display device's options and for tests.
    void SetFormat(SurfaceFormat format) { format_ = format; }
    // The next `count` creations fail with `result`.
    void FailNextCreates(int count, int32_t result = SurfaceResult::OutOfVideoMemory) {
        failures_ = count;
        failResult_ = result;
    }
    // Video-memory creations fail (as on a card whose memory is full).
    void SetVideoMemoryFull(bool full) { videoFull_ = full; }
    int GetCreateCount() const { return creates_; }

private:
    SurfaceFormat format_ = kFormat565;
    int failures_ = 0;
    int32_t failResult_ = SurfaceResult::OutOfVideoMemory;
    bool videoFull_ = false;
    int creates_ = 0;
};

// Installs a factory for a scope and puts the previous one back.
class SurfaceFactoryScope {
public:
    explicit SurfaceFactoryScope(SurfaceFactory* factory) : previous_(SurfaceFactory::Install(factory)) {}
    ~SurfaceFactoryScope() { SurfaceFactory::Install(previous_); }
    SurfaceFactoryScope(const SurfaceFactoryScope&) = delete;
    SurfaceFactoryScope& operator=(const SurfaceFactoryScope&) = delete;

private:
    SurfaceFactory* previous_;
};
