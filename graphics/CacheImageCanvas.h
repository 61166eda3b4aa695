// An off-screen canvas in system memory on which images are composed and then baked into one new
// Image. Beside what every canvas has it keeps a coverage byte per pixel (0 = nothing drawn yet,
// else the level of the first covering draw, raised to 31 by any opaque draw over it), which
// makes the baked image transparent where nothing was drawn, and an offset added to the position
// of every image drawn on it.
#pragma once

#include <cstdint>

#include "app/Geometry.h"
#include "graphics/AlignedBuffer.h"
#include "graphics/Canvas.h"

class CacheImageCanvas : public Canvas {
public:
    DECLARE_CLASS_RECORD()

    // The largest side the sprite libraries compose: boxes from outside data can be as wide as
    // 16-bit coordinates reach, and a character or an item is far smaller.
    static constexpr int32_t kMaxComposedSide = 2048;
    static bool FitsComposition(const Rect& box) {
        return !Rect::IsEmpty(box) && box.Width() <= kMaxComposedSide && box.Height() <= kMaxComposedSide;
    }

    // A canvas of no area is allowed: it draws nothing and bakes an empty image. Throws DDError*
    // when no surface can be made.
    CacheImageCanvas(int32_t width, int32_t height, Point offset);
    ~CacheImageCanvas() override;

    void Release() override;
    Point GetOffset() const { return offset_; }
    const uint8_t* GetAlphaPlane() const { return coverage_.Data(); }

    // Rectangles are in canvas coordinates, without the offset; depth and mask are left alone.
    void FillRect(const Rect* rect) override;
    // At (top + offset.y, left + offset.x).
    void DrawImage(Image* image, int32_t top, int32_t left) override;
    // Through DrawImage, with the offset.
    void DrawGlyphs(const GlyphPlace* glyphs, size_t count) override;

    void DrawNormal(const Image* image, const Rect* source, const Point* destination) override;
    void DrawAdditive(const Image* image, const Rect* source, const Point* destination) override;
    void DrawMultiply(const Image* image, const Rect* source, const Point* destination) override;
    void DrawBrighten(const Image* image, const Rect* source, const Point* destination) override;
    void DrawShadow(const Image* image, const Rect* source, const Point* destination) override;
    void DrawTranslucent(const Image* image, const Rect* source, const Point* destination) override;
    void DrawColorFill(const Image* image, const Rect* source, const Point* destination) override;

    // A new image (the caller's) with the canvas's pixels, its depths as the depth plane and its
    // coverage as the runs. The canvas keeps its content.
    Image* ToImage();

private:
    void DrawBlend(const Image* image, const Rect* source, const Point* destination, bool translucent);
    void DrawScale(const Image* image, const Rect* source, const Point* destination, bool brighten);
    uint8_t* AlphaAt(int32_t y, int32_t x) { return coverage_.Data() + DepthIndex(y, x); }

    AlignedBuffer<uint8_t> coverage_;
    Point offset_;
};
