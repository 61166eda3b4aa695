/*
 * Keeps 16-bit pictures in ordinary memory and imitates the locking, loss and creation failures of
 * a display device. Callers get a Surface from SurfaceFactory::Current, then lock it or use Fill
 * and Copy, which clip to the surface. Once a surface is marked lost, these calls answer Lost
 * until Restore succeeds.
 */
#include "graphics/Surface.h"

#include <algorithm>
#include <cstring>

namespace {

// Not owned: an installed factory must outlive its time here.
SurfaceFactory* g_installed = nullptr;

// Rounds up to whole groups of four pixels: a width of 5 gives 8, and 4 stays 4.
int32_t PitchFor(int32_t width) { return width <= 0 ? 0 : (width + 3) / 4 * 4; }

bool CutTo(const Surface& surface, Rect& rect) {
    Rect whole;
    MakeRect(whole, 0, 0, surface.GetWidth(), surface.GetHeight());
    return Rect::Intersect(rect, whole, &rect);
}

}  // namespace

// Members are set in the order of their declaration, so pitch_ comes from the clamped width_ and
// pixels_ from both pitch_ and height_; reordering the declarations would break this.
Surface::Surface(int32_t width, int32_t height, bool videoMemory, SurfaceFormat format)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pitch_(PitchFor(width_)),
      videoMemory_(videoMemory),
      format_(format),
      pixels_(static_cast<size_t>(pitch_) * static_cast<size_t>(height_)) {}

int32_t Surface::Lock(uint16_t** pixels, int32_t* pitchBytes) {
    if (lost_) return SurfaceResult::Lost;
    locked_ = true;
    *pixels = pixels_.Data();
    *pitchBytes = pitch_ * 2;
    return SurfaceResult::Ok;
}

int32_t Surface::Unlock() {
    // A forced failure leaves locked_ as it was, so the surface still counts as locked.
    if (unlockFails_ || !locked_) return SurfaceResult::NotLocked;
    locked_ = false;
    return SurfaceResult::Ok;
}

int32_t Surface::Restore() {
    if (restoreFails_) return SurfaceResult::Lost;
    lost_ = false;
    return SurfaceResult::Ok;
}

int32_t Surface::Fill(const Rect* rect, uint16_t colour) {
    if (lost_) return SurfaceResult::Lost;
    Rect r;
    if (rect) r = *rect; else MakeRect(r, 0, 0, width_, height_);
    if (!CutTo(*this, r)) return SurfaceResult::Ok;
    for (int32_t y = r.top; y < r.bottom; ++y)
        std::fill_n(pixels_.Data() + static_cast<size_t>(y) * pitch_ + r.left, r.Width(), colour);
    return SurfaceResult::Ok;
}

int32_t Surface::Copy(int32_t top, int32_t left, const Surface& src, const Rect& srcRect) {
    if (lost_ || src.lost_) return SurfaceResult::Lost;
    Rect s = srcRect;
    if (!CutTo(src, s)) return SurfaceResult::Ok;
    Rect d;
    // What the cut took off the source shifts the target by as much. The target is cut next and
    // the source follows: a 10-pixel-wide copy to left -3 starts at target column 0 and 3 pixels
    // into the source.
    MakeRect(d, left + (s.left - srcRect.left), top + (s.top - srcRect.top),
             left + (s.right - srcRect.left), top + (s.bottom - srcRect.top));
    const Rect wanted = d;
    if (!CutTo(*this, d)) return SurfaceResult::Ok;
    s.left += d.left - wanted.left;
    s.top += d.top - wanted.top;
    for (int32_t y = 0; y < d.Height(); ++y) {
        // memmove: a surface may copy onto itself.
        std::memmove(pixels_.Data() + static_cast<size_t>(d.top + y) * pitch_ + d.left,
                     src.pixels_.Data() + static_cast<size_t>(s.top + y) * src.pitch_ + s.left,
                     static_cast<size_t>(d.Width()) * 2);
    }
    return SurfaceResult::Ok;
}

std::unique_ptr<Surface> SurfaceFactory::Create(int32_t width, int32_t height, bool videoMemory,
                                                int32_t* result) {
    // Refused requests count too. A negative size is turned away before failures_ is touched, so
    // it does not use up a planned failure.
    ++creates_;
    if (width < 0 || height < 0) {
        *result = SurfaceResult::InvalidParams;
        return nullptr;
    }
    if (failures_ > 0) {
        --failures_;
        *result = failResult_;
        return nullptr;
    }
    if (videoMemory && videoFull_) {
        *result = SurfaceResult::OutOfVideoMemory;
        return nullptr;
    }
    *result = SurfaceResult::Ok;
    return std::make_unique<Surface>(width, height, videoMemory, format_);
}

SurfaceFactory& SurfaceFactory::Current() {
    static SurfaceFactory plain;
    return g_installed ? *g_installed : plain;
}

SurfaceFactory* SurfaceFactory::Install(SurfaceFactory* factory) {
    SurfaceFactory* previous = g_installed;
    g_installed = factory;
    return previous;
}
