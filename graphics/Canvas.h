// The drawing target: a 16-bit pixel buffer (in a display surface, or an own buffer when the
// surface's format is not one the span routines know), an i16 depth buffer and a byte mask
// buffer, and the draw state that decides how an Image is combined with what is there.
//
// Depth: a pixel is drawn where the stored depth is less than or equal to its own (signed);
// -32768 is the empty depth. The mask records which pixels a draw showed, so that the tint
// modes that follow can be limited to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/Color.h"
#include "app/Geometry.h"
#include "app/LObject.h"
#include "graphics/AlignedBuffer.h"
#include "graphics/FrameRecord.h"
#include "graphics/Surface.h"
#include "graphics/TouchGrid.h"

class Image;
struct ImageBlit;
namespace walk {
struct PixelDepth;
}  // namespace walk

namespace DrawMode {
enum : uint32_t { Normal = 0, Additive = 1, Multiply = 2, Brighten = 3, Shadow = 4, Translucent = 5, ColorFill = 6 };
}  // namespace DrawMode

namespace DepthMode {
enum : uint32_t { Off = 0, PerPixel = 1, Constant = 2 };
}  // namespace DepthMode

inline constexpr int16_t kEmptyDepth = -32768;

// One glyph of a line of text: its alpha image and where its top-left corner lands.
struct GlyphPlace {
    Image* image;
    int32_t top;
    int32_t left;
};

class Canvas : public LObject {
public:
    Canvas(int32_t width, int32_t height);
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Buffers, surface (video memory when asked, else or on failure system memory) and the
    // starting draw state. Throws DDError* when no surface can be made or locked.
    virtual void Create(uint32_t videoMemory);
    // A new surface in the memory the application's hardware-acceleration flag asks for; the
    // buffers and the draw state stay. Only for canvases whose pixels live in the surface.
    void RecreateSurface();
    virtual void Release();
    virtual void RestoreIfLost();

    // Null on a video-memory surface that cannot be locked, even after a restore. The caller may
    // write anywhere: a touch grid watching the canvas counts the whole canvas as touched.
    uint16_t* Lock();
    // A lock by a caller that writes only where it marks with MarkWritten, so that the touch
    // grids watching the canvas do not count the whole canvas as touched.
    uint16_t* LockMarked() { return LockPixels(); }
    void MarkWritten(const Rect& area) { Touch(area); }
    // Throws DDError* when the surface refuses.
    void Unlock();

    // rect null: the whole canvas. A rectangle is cut to the canvas.
    virtual void ClearDepth(const Rect* rect);
    void FillMask(int8_t value);
    virtual void FillRect(const Rect* rect);
    void FrameRect(const Rect* rect);
    void InvertRect(const Rect* rect);
    // A null image draws nothing.
    virtual void DrawImage(Image* image, int32_t top, int32_t left);
    // The glyphs of a line of text, one after the other, each as DrawImage would draw it, with
    // the canvas locked once and each glyph inside the clip drawn whole (in the colour-fill mode
    // straight from its coverage). A canvas that places or fills images its own way (its own
    // DrawImage or DrawColorFill) draws them through DrawImage.
    virtual void DrawGlyphs(const GlyphPlace* glyphs, size_t count);
    // Draws the part of the image whose point p lands on dest's top-left corner, cut to the clip
    // and to the image.
    void DrawImageAt(Image* image, const Point* p, const Rect* dest);
    void TileImage(Image* image, const Rect* rect);
    // source lies inside the image and has destination's size; both are already clipped.
    virtual void Draw(Image* image, const Rect* source, const Rect* destination);

    virtual void DrawNormal(const Image* image, const Rect* source, const Point* destination);
    virtual void DrawAdditive(const Image* image, const Rect* source, const Point* destination);
    virtual void DrawMultiply(const Image* image, const Rect* source, const Point* destination);
    virtual void DrawBrighten(const Image* image, const Rect* source, const Point* destination);
    virtual void DrawShadow(const Image* image, const Rect* source, const Point* destination);
    virtual void DrawTranslucent(const Image* image, const Rect* source, const Point* destination);
    virtual void DrawColorFill(const Image* image, const Rect* source, const Point* destination);

    // Cells of 4 bytes (byte 0 unused, then red, green and blue factors 0..255; 128 keeps a
    // channel); neighbouring equal cells are modulated as one span.
    virtual void ModulateByGrid(const uint8_t* cells, const Rect* cellRect, const Point* destination,
                                int32_t rowBytes, int32_t cellWidth, int32_t cellHeight);
    // Whole cells only, from the clipped grid's top-left corner.
    void ModulateByGridClipped(const uint8_t* cells, int32_t columns, int32_t rows, int32_t rowBytes,
                               int32_t cellWidth, int32_t cellHeight, int32_t top, int32_t left);
    // The light map walks its mesh through this; no pixel is written by it.
    static void FillTriangle(const Point& a, const Point& b, const Point& c, uint32_t value);

    // 2 for 5-6-5 surface masks, 1 for 5-5-5, 0 for any other (or no surface).
    virtual uint32_t GetPixelFormat();

    // While set, every drawing operation adds its key to the record instead of writing (a lock by
    // others marks the frame unknown); null draws.
    void SetFrameRecord(FrameRecord* record) { record_ = record; }
    bool IsRecording() const { return record_ != nullptr; }
    FrameRecord* GetFrameRecord() const { return record_; }
    // While set, every drawing operation writes only inside these rectangles (inside the canvas,
    // apart from each other): each is drawn as if the clip were cut to it. Null: the whole clip.
    // The rectangles must outlive the setting.
    void SetDrawRegion(const std::vector<Rect>* region) { region_ = region; }
    const std::vector<Rect>* GetDrawRegion() const { return region_; }

    // The grid that records this canvas's writes (TouchGrid::Watch sets it), or null.
    void SetTouchGrid(TouchGrid* grid) { touches_ = grid; }
    TouchGrid* GetTouchGrid() const { return touches_; }

    static Canvas* SetCurrent(Canvas* canvas);
    static Canvas* GetCurrent();

    // Draw mode, depth mode, depth write, depth and mask flags to their defaults and the clip to
    // the whole canvas; the depth offset, colour and alpha level stay.
    void ResetDrawState();
    void SetDrawMode(uint32_t mode) { drawMode_ = mode; }
    void SetColor(const Color& color) { color_ = color; }
    void SetAlpha(uint8_t level) { alpha_ = level; }
    void SetDepthMode(uint32_t mode) { depthMode_ = mode; }
    uint32_t GetDepthMode() const { return depthMode_; }
    void SetDepthWrite(uint32_t on) { depthWrite_ = on; }
    void SetDepth(int16_t depth) { depth_ = depth; }
    void SetDepthOffset(int16_t offset) { depthOffset_ = offset; }
    void SetMaskWrite(uint32_t on) { maskWrite_ = on; }
    void SetMaskTest(uint32_t on) { maskTest_ = on; }
    // clip = rect cut to the canvas; old (when not null) receives the previous clip.
    void SetClipRect(const Rect* rect, Rect* old);
    // clip = rect cut to the clip and the canvas; true when rect overlaps the clip.
    bool IntersectClipRect(const Rect* rect, Rect* old);

    uint32_t GetDrawMode() const { return drawMode_; }
    const Color& GetColor() const { return color_; }
    uint8_t GetAlpha() const { return alpha_; }
    uint32_t GetDepthWrite() const { return depthWrite_; }
    int16_t GetDepth() const { return depth_; }
    int16_t GetDepthOffset() const { return depthOffset_; }
    uint32_t GetMaskWrite() const { return maskWrite_; }
    uint32_t GetMaskTest() const { return maskTest_; }
    const Rect& GetClipRect() const { return clip_; }

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    // Row length of the depth and mask buffers.
    int32_t GetPitch() const { return pitch_; }
    // Row length of the pixel buffer.
    int32_t GetStride() const { return stride_; }
    uint16_t* GetPixels() const { return pixels_; }
    Surface* GetSurface() const { return surface_.get(); }
    int16_t* GetDepthBuffer() const { return depthBuffer_.Data(); }
    uint8_t* GetMaskBuffer() const { return maskBuffer_.Data(); }
    bool IsVideoMemory() const { return videoMemory_; }
    bool IsLocked() const { return locked_; }
    bool ArePixelsInSurface() const { return pixelsInSurface_; }

protected:
    // While a frame is recorded: adds a depth clear of rect (null: all) and answers true.
    bool RecordedDepthClear(const Rect* rect);
    // The modulation's writes, cut to bounds.
    void ModulateIn(const uint8_t* cells, const Rect* c, const Point* d, int32_t rowBytes, int32_t cellWidth,
                    int32_t cellHeight, const Rect& bounds);
    // The record's key of an operation of this kind in the present draw state (clip included).
    FrameRecord::Key StateKey(uint64_t kind) const;
    // Runs draw once for each rectangle of the draw region that meets the clip, with the clip cut
    // to it, and answers true; false when there is no region or a part is being drawn already.
    template <typename Draw>
    bool DrawInParts(Draw&& draw) {
        if (!region_ || inPart_) return false;
        const Rect whole = clip_;
        inPart_ = true;
        for (const Rect& part : *region_)
            if (Rect::Intersect(whole, part, &clip_)) draw();
        clip_ = whole;
        inPart_ = false;
        return true;
    }
    // The same for an operation bounded by a rectangle of its own rather than by the clip: draw
    // gets that rectangle cut to each part it meets (rect null: the whole canvas).
    template <typename Draw>
    bool DrawRectInParts(const Rect* rect, Draw&& draw) {
        if (!region_ || inPart_) return false;
        inPart_ = true;
        for (const Rect& part : *region_) {
            Rect piece;
            if (rect ? Rect::Intersect(*rect, part, &piece) : Rect::Intersect(part, WholeOf(width_, height_), &piece))
                draw(&piece);
        }
        inPart_ = false;
        return true;
    }
    static Rect WholeOf(int32_t width, int32_t height) { return Rect{0, 0, height, width}; }

    // Lock for the canvas's own writes, each of which marks what it may change with Touch.
    uint16_t* LockPixels();
    void Touch(const Rect& area) {
        if (touches_) touches_->Mark(area);
    }
    void TouchAll() {
        if (touches_) touches_->MarkAll();
    }
    // A depth clear of rect (null: all).
    void TouchDepth(const Rect* rect) {
        if (rect) {
            Touch(*rect);
        } else {
            TouchAll();
        }
    }
    // The depth buffer for the final pitch, cleared; a canvas that keeps depth in another shape
    // makes its own instead.
    virtual void MakeDepth();
    // Makes the surface, once more in system memory when the first try fails; throws DDError*.
    void MakeSurface(bool videoMemory);
    // Locks the new surface once to learn where its pixels are; throws DDError*.
    void TakeSurfacePixels();
    // The run-by-run draw modes over the one image walker (CanvasWalk.h), given how the canvas
    // keeps its depth (a depth policy there).
    template <typename Depth>
    void DrawBlend(const Image* image, const Rect* source, const Point* destination, bool translucent,
                   const Depth& depth);
    template <typename Depth>
    void DrawAdd(const Image* image, const Rect* source, const Point* destination, const Depth& depth);
    template <typename Depth>
    void DrawShade(const Image* image, const Rect* source, const Point* destination, const Depth& depth);
    void DrawScale(const Image* image, const Rect* source, const Point* destination, bool brighten);
    // DrawColorFill of a whole image inside the clip, with the colour and translucency given.
    void FillWhole(const Image* image, int32_t top, int32_t left, uint16_t colour, bool translucency);
    // The parts of the image placed with its corner at (top, left) and of the canvas that the
    // clip leaves; false when nothing is left.
    bool ClipPlaced(const Image* image, int32_t top, int32_t left, Rect* source, Rect* destination) const;
    // The draw mode's routine for a clipped draw on the locked canvas.
    void DrawIn(const Image* image, const Rect* source, const Point* at);
    // The same, where the caller has marked the area already.
    void DrawInMarked(const Image* image, const Rect* source, const Point* at);
    walk::PixelDepth PixelDepths() const;
    // The whole-image form of a clipped draw (alpha and colour left 0).
    ImageBlit BlitOf(const Image* image, const Rect* source, const Point* destination) const;
    size_t PixelIndex(int32_t y, int32_t x) const { return static_cast<size_t>(y) * stride_ + x; }
    size_t DepthIndex(int32_t y, int32_t x) const { return static_cast<size_t>(y) * pitch_ + x; }

    int32_t width_;
    int32_t height_;
    int32_t pitch_ = 0;
    int32_t stride_ = 0;
    uint16_t* pixels_ = nullptr;
    AlignedBuffer<int16_t> depthBuffer_;
    AlignedBuffer<uint8_t> maskBuffer_;
    std::unique_ptr<Surface> surface_;
    AlignedBuffer<uint16_t> ownPixels_;
    uint32_t drawMode_ = DrawMode::Normal;
    Color color_{0, 0, 0, 255};
    uint8_t alpha_ = 31;
    uint32_t depthMode_ = DepthMode::Off;
    uint32_t depthWrite_ = 0;
    int16_t depth_ = kEmptyDepth;
    int16_t depthOffset_ = 0;
    uint32_t maskWrite_ = 0;
    uint32_t maskTest_ = 0;
    Rect clip_;
    bool videoMemory_ = false;
    bool locked_ = false;
    bool pixelsInSurface_ = true;
    TouchGrid* touches_ = nullptr;
    FrameRecord* record_ = nullptr;
    const std::vector<Rect>* region_ = nullptr;
    bool inPart_ = false;
};
