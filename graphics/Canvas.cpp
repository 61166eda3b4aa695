/*
 * Draws rectangles, images, glyphs and light grids into a 16-bit surface, or into plain memory
 * when the surface has another layout. Drawing calls are generally cut to the clip first; while a
 * frame record is attached they add a key for their area to it and draw nothing. Otherwise they
 * may be split into parts, or they lock the pixels, mark the area as touched, run the span or walk
 * code for the current draw mode and unlock. Colour rows are stride_ apart, depth and mask rows
 * pitch_ apart. Create has to run before anything is drawn.
 */
#include "graphics/Canvas.h"

#include <algorithm>
#include <cstring>

#include "app/Application.h"
#include "app/Error.h"
#include "graphics/CanvasSpans.h"
#include "graphics/CanvasWalk.h"
#include "graphics/Image.h"
#include "graphics/ImageCoverage.h"
#include "graphics/PixelMode.h"

namespace {

// Set through SetCurrent and not owned: the destructor clears it when the canvas it points to goes
// away.
Canvas* g_current = nullptr;

// Until the application exists (tests, tools) nothing is accelerated.
bool HardwareAccelerated() {
    const Application* application = Application::Instance();
    return application && application->IsHardwareAccelerated();
}

// Rounds up to a multiple of 8: 1 and 8 give 8, 9 gives 16. Zero and negative widths give 0, so
// the buffers come out empty.
int32_t RoundedPitch(int32_t width) { return width <= 0 ? 0 : ((width - 1) / 8) * 8 + 8; }

// Sets one value over rect (cut to the buffer's width and height) of a buffer with rows of pitch.
template <typename T>
void FillArea(T* buffer, int32_t pitch, int32_t width, int32_t height, const Rect* rect, T value) {
    // Rect lists top, left, bottom, right, while MakeRect takes left, top, right, bottom. A null
    // rect means the whole area; one that misses it writes nothing.
    Rect r{0, 0, height, width};
    if (rect && !Rect::Intersect(*rect, r, &r)) return;
    for (int32_t y = r.top; y < r.bottom; ++y)
        std::fill_n(buffer + static_cast<size_t>(y) * pitch + r.left, r.Width(), value);
}

// The kinds of operation a frame record tells apart.
enum RecordKind : uint64_t {
    // The kind goes into the key first, so that a fill and an inversion of the same rectangle do
    // not look alike to the record.
    kRecordDepthClear = 1,
    kRecordMaskFill,
    kRecordFill,
    kRecordInvert,
    kRecordImage,
    kRecordTile,
    kRecordGlyphs,
    kRecordModulate,
};

}  // namespace

// Negative sizes become 0. The clip is built from the clamped members, so width_ and height_ must
// be declared before clip_.
Canvas::Canvas(int32_t width, int32_t height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), clip_(WholeOf(width_, height_)) {}

// The loop ends because each Forget is expected to take itself off the front of touches_; a Forget
// that left the list unchanged would hang here.
Canvas::~Canvas() {
    if (g_current == this) g_current = nullptr;
    while (touches_) touches_->Forget();
}

// Sets up buffers, draw state and surface, and may be given a size of zero. The order counts:
// pitch_ is provisional until the pixel format is known, and the depth buffer is made after that.
void Canvas::Create(uint32_t videoMemory) {
    TouchAll();
    pitch_ = RoundedPitch(width_);
    // Both factors are widened before the multiplication, so a large canvas does not overflow 32
    // bits.
    const size_t cells = static_cast<size_t>(pitch_) * static_cast<size_t>(height_);
    maskBuffer_.Reset(cells);
    drawMode_ = DrawMode::Normal;
    color_ = Color{0, 0, 0, 255};
    depthMode_ = DepthMode::Off;
    depthWrite_ = 0;
    depth_ = kEmptyDepth;
    depthOffset_ = 0;
    clip_ = WholeOf(width_, height_);

    MakeSurface(videoMemory != 0);
    locked_ = false;
    uint16_t* memory = nullptr;
    int32_t pitchBytes = 0;
    // Errors are thrown as pointers, so a handler has to catch DDError* rather than a reference.
    if (const int32_t result = surface_->Lock(&memory, &pitchBytes); result != SurfaceResult::Ok)
        throw new DDError(result);
    if (GetPixelFormat() != 0) {
        pixels_ = memory;
        // The surface gives its pitch in bytes, and a pixel takes two.
        stride_ = pitchBytes / 2;
    } else {
        // The span routines know only the two 16-bit layouts: draw into memory of our own, which
        // the screen presents through its own conversion.
        pixelsInSurface_ = false;
        // Own memory has no padding, so stride_ and pitch_ both become the width. The mask was
        // sized with the rounded pitch and still has room: for a width of 100 it holds 104 cells a
        // row and 100 are then used.
        ownPixels_.Reset(cells == 0 ? 0 : static_cast<size_t>(width_) * height_);
        pixels_ = ownPixels_.Data();
        stride_ = width_;
        pitch_ = width_;
    }
    // Has to follow the branches above, since the depth buffer is sized with the final pitch_.
    MakeDepth();
    // pixels_ stays set after the unlock: LockPixels hands the same address out again when the
    // surface is not in video memory.
    if (const int32_t result = surface_->Unlock(); result != SurfaceResult::Ok) throw new DDError(result);
}

void Canvas::MakeDepth() {
    depthBuffer_.Reset(static_cast<size_t>(pitch_) * static_cast<size_t>(height_));
    ClearDepth(nullptr);
}

// Falls back to system memory when the requested kind cannot be made, and throws just when that
// fails too. videoMemory_ tells which kind was obtained, and LockPixels and Unlock depend on it.
void Canvas::MakeSurface(bool videoMemory) {
    SurfaceFactory& factory = SurfaceFactory::Current();
    int32_t result = SurfaceResult::Ok;
    videoMemory_ = videoMemory;
    surface_ = factory.Create(width_, height_, videoMemory, &result);
    if (!surface_) {
        videoMemory_ = false;
        surface_ = factory.Create(width_, height_, false, &result);
        if (!surface_) throw new DDError(result);
    }
}

// Locks just long enough to learn the address and stride of a new surface, so that draws do not
// use those of the old one.
void Canvas::TakeSurfacePixels() {
    uint16_t* memory = nullptr;
    int32_t pitchBytes = 0;
    if (const int32_t result = surface_->Lock(&memory, &pitchBytes); result != SurfaceResult::Ok)
        throw new DDError(result);
    pixels_ = memory;
    stride_ = pitchBytes / 2;
    if (const int32_t result = surface_->Unlock(); result != SurfaceResult::Ok) throw new DDError(result);
}

// Picks the kind of memory anew from the current acceleration setting. The old picture is not
// copied. Depth and mask buffers are kept, as the size is the same. A canvas drawing into its own
// memory has nothing to move.
void Canvas::RecreateSurface() {
    if (!pixelsInSurface_) return;
    TouchAll();
    surface_.reset();
    // Cleared before the new surface is made, so a throw in between leaves a null pointer and not
    // one into freed memory.
    pixels_ = nullptr;
    MakeSurface(HardwareAccelerated());
    TakeSurfacePixels();
}

// After this LockPixels returns null, at which the draws stop, and ClearDepth and FillMask test
// for their buffers. Create makes the canvas usable again.
void Canvas::Release() {
    TouchAll();
    surface_.reset();
    ownPixels_.Free();
    depthBuffer_.Free();
    maskBuffer_.Free();
    pixels_ = nullptr;
}

// Just a surface in video memory is asked. Restoring does not bring the picture back, so the whole
// canvas is marked first.
void Canvas::RestoreIfLost() {
    if (!videoMemory_ || !surface_ || !surface_->IsLost()) return;
    TouchAll();
    surface_->Restore();
}

// For callers that write pixels themselves. What they change cannot be known, so the record is
// marked unknown and the whole canvas touched; the drawing methods use LockPixels and mark just
// their own area.
uint16_t* Canvas::Lock() {
    if (record_) record_->MarkUnknown();
    TouchAll();
    return LockPixels();
}

// Takes a real surface lock for video memory alone; otherwise pixels_ is already valid and is
// returned as it is. It can return null, and callers must check that before drawing.
uint16_t* Canvas::LockPixels() {
    if (!videoMemory_ || !pixelsInSurface_ || !surface_) {
        locked_ = true;
        return pixels_;
    }
    uint16_t* memory = nullptr;
    int32_t pitchBytes = 0;
    int32_t result = surface_->Lock(&memory, &pitchBytes);
    // A lost surface is restored and locked once more. If that fails as well, the caller gets null
    // and skips its draw instead of an exception.
    if (result == SurfaceResult::Lost) {
        TouchAll();
        surface_->Restore();
        result = surface_->Lock(&memory, &pitchBytes);
    }
    if (result != SurfaceResult::Ok) return nullptr;
    // The address and pitch may differ from one lock to the next, so row pointers have to be
    // worked out after this and not kept past Unlock.
    pixels_ = memory;
    stride_ = static_cast<int32_t>(static_cast<uint32_t>(pitchBytes) / 2);
    locked_ = true;
    return pixels_;
}

// The condition mirrors the one in LockPixels, so a surface that was not locked is not unlocked.
// Unlike the lock, a failure here throws.
void Canvas::Unlock() {
    if (videoMemory_ && pixelsInSurface_ && surface_) {
        if (const int32_t result = surface_->Unlock(); result != SurfaceResult::Ok) throw new DDError(result);
    }
    locked_ = false;
}

void Canvas::ClearDepth(const Rect* rect) {
    if (!depthBuffer_) return;
    // Recording comes first, so nothing is cleared while a record is attached. For a split canvas
    // each piece comes back through this method with its own rectangle.
    if (RecordedDepthClear(rect) || DrawRectInParts(rect, [&](const Rect* piece) { ClearDepth(piece); })) return;
    TouchDepth(rect);
    if (!rect) {
        // Without a rectangle the padding at the row ends is cleared too; with one, the fill stops
        // at width_.
        std::fill_n(depthBuffer_.Data(), depthBuffer_.Count(), kEmptyDepth);
        return;
    }
    FillArea(depthBuffer_.Data(), pitch_, width_, height_, rect, kEmptyDepth);
}

void Canvas::FillMask(int8_t value) {
    if (!maskBuffer_) return;
    if (record_) {
        // No pixel changes, but what the next masked draws show does, anywhere.
        record_->AddAll(FrameRecord::Key(kRecordMaskFill).Add(static_cast<uint8_t>(value)).Get());
        return;
    }
    if (DrawRectInParts(nullptr, [&](const Rect* piece) {
            FillArea(maskBuffer_.Data(), pitch_, width_, height_, piece, static_cast<uint8_t>(value));
        }))
        return;
    // Going through uint8_t turns a value of -1 into 255 in every cell, padding included.
    std::memset(maskBuffer_.Data(), static_cast<uint8_t>(value), maskBuffer_.Count());
}

// True means the caller is done. That includes a rectangle lying wholly off the canvas, for which
// nothing is recorded because nothing would be cleared.
bool Canvas::RecordedDepthClear(const Rect* rect) {
    if (!record_) return false;
    Rect r = WholeOf(width_, height_);
    if (rect && !Rect::Intersect(*rect, r, &r)) return true;
    record_->Add(r, FrameRecord::Key(kRecordDepthClear).Add(r).Get());
    return true;
}

// Builds the start of a key from the state that can alter the result; callers then add the area
// and the image. State that affects drawing but is left out here would let a changed picture pass
// as unchanged.
FrameRecord::Key Canvas::StateKey(uint64_t kind) const {
    // Only the state the draw mode reads: the colour and alpha carry over from frame to frame,
    // and a frame that ends with others than it began with must not change every key of the next.
    const bool colour = drawMode_ == DrawMode::ColorFill || drawMode_ == DrawMode::Multiply ||
                        drawMode_ == DrawMode::Brighten || kind == kRecordFill;
    const bool alpha = drawMode_ == DrawMode::Translucent;
    FrameRecord::Key key(kind);
    // Each value has its own bits: the draw mode from 0, the depth mode from 8, three flags at 16
    // to 18, alpha from 24 and translucency from 32.
    key.Add(uint64_t{drawMode_} | uint64_t{depthMode_} << 8 | uint64_t{depthWrite_ != 0} << 16 |
            uint64_t{maskWrite_ != 0} << 17 | uint64_t{maskTest_ != 0} << 18 | uint64_t{alpha ? alpha_ : 0u} << 24 |
            uint64_t{GetTranslucency()} << 32);
    // The casts to uint16_t keep a negative depth inside its 16 bits. A depth of -1 fills bits 32
    // to 47; sign extension would also overwrite the offset in bits 48 to 63.
    key.Add((colour ? uint64_t{color_.r} | uint64_t{color_.g} << 8 | uint64_t{color_.b} << 16 | uint64_t{color_.a} << 24
                    : 0) |
            uint64_t{static_cast<uint16_t>(depth_)} << 32 | uint64_t{static_cast<uint16_t>(depthOffset_)} << 48);
    return key.Add(clip_);
}

void Canvas::FillRect(const Rect* rect) {
    // Turns alpha into an odd level from 1 to 31. 255 / 17 is 15 and gives 31, the opaque case;
    // 254 / 17 is 14 and gives 29; 0 still gives 1.
    const uint8_t level = static_cast<uint8_t>(2 * (color_.a / 17) + 1);
    Rect r;
    if (!Rect::Intersect(*rect, clip_, &r)) return;
    if (record_) {
        record_->Add(r, StateKey(kRecordFill).Add(r).Get());
        return;
    }
    // The original rect is handed on, as each run cuts it against clip_ again. A true result means
    // the parts have done the drawing.
    if (DrawInParts([&] { FillRect(rect); })) return;
    uint16_t* pixels = LockPixels();
    if (!pixels) return;
    Touch(r);
    const uint16_t packed = PixelPack(color_.r, color_.g, color_.b);
    // An opaque fill paints its first row pixel by pixel and copies it to the others: where every
    // loop step is instrumented, a ground block's black alone was a fifth of the map's drawing.
    const uint16_t* first = nullptr;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint16_t* row = pixels + PixelIndex(y, r.left);
        if (level != 31) {
            FillSpan(row, packed, r.Width(), level);
        } else if (first) {
            std::memcpy(row, first, sizeof(uint16_t) * static_cast<size_t>(r.Width()));
        } else {
            std::fill_n(row, r.Width(), packed);
            first = row;
        }
    }
    Unlock();
}

// Right and bottom are exclusive, hence the - 1: a rectangle from 10 to 20 has its right side in
// column 19. Each side goes through FillRect and so is clipped and recorded by itself.
void Canvas::FrameRect(const Rect* rect) {
    Rect side;
    FillRect(&MakeRect(side, rect->left, rect->top, rect->right, rect->top + 1));
    FillRect(&MakeRect(side, rect->left, rect->top, rect->left + 1, rect->bottom));
    FillRect(&MakeRect(side, rect->left, rect->bottom - 1, rect->right, rect->bottom));
    FillRect(&MakeRect(side, rect->right - 1, rect->top, rect->right, rect->bottom));
}

void Canvas::InvertRect(const Rect* rect) {
    Rect r;
    if (!Rect::Intersect(*rect, clip_, &r)) return;
    if (record_) {
        record_->Add(r, StateKey(kRecordInvert).Add(r).Get());
        return;
    }
    if (DrawInParts([&] { InvertRect(rect); })) return;
    uint16_t* pixels = LockPixels();
    if (!pixels) return;
    Touch(r);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint16_t* row = pixels + PixelIndex(y, r.left);
        // Flips all 16 bits, so inverting the same area twice brings the old pixels back. Colour,
        // depth and mask play no part.
        for (int32_t x = 0; x < r.Width(); ++x) row[x] = static_cast<uint16_t>(~row[x]);
    }
    Unlock();
}

// Cuts the placed image to the clip and shifts the result back into image coordinates. An image 32
// wide at left -5, with a clip starting at 0, gives destination 0 to 27 and source 5 to 32. False
// means nothing is visible and source is not set.
bool Canvas::ClipPlaced(const Image* image, int32_t top, int32_t left, Rect* source, Rect* destination) const {
    Rect placed;
    MakeRect(placed, left, top, left + image->GetWidth(), top + image->GetHeight());
    if (!Rect::Intersect(placed, clip_, destination)) return false;
    *source = *destination;
    Rect::Offset(*source, -left, -top);
    return true;
}

void Canvas::DrawImage(Image* image, int32_t top, int32_t left) {
    Rect source, destination;
    if (image && ClipPlaced(image, top, left, &source, &destination)) Draw(image, &source, &destination);
}

// Draws a run of glyphs under one lock, where a DrawImage call for each would lock and unlock
// every time.
void Canvas::DrawGlyphs(const GlyphPlace* glyphs, size_t count) {
    if (count == 0) return;
    if (record_) {
        // The whole run becomes one entry: its key takes each visible glyph's content and place,
        // its area is the union of their visible parts. A glyph outside the clip leaves the key
        // unchanged.
        FrameRecord::Key key = StateKey(kRecordGlyphs);
        Rect reach;
        for (size_t i = 0; i < count; ++i) {
            const Image* image = glyphs[i].image;
            if (!image || !image->GetRowTable()) continue;
            const Rect placed{glyphs[i].top, glyphs[i].left, glyphs[i].top + image->GetHeight(),
                              glyphs[i].left + image->GetWidth()};
            Rect inside;
            if (!Rect::Intersect(placed, clip_, &inside)) continue;
            Rect::Union(reach, inside, reach);
            key.Add(image->GetContentId()).Add(placed);
        }
        if (!Rect::IsEmpty(reach)) record_->Add(reach, key.Get());
        return;
    }
    if (DrawInParts([&] { DrawGlyphs(glyphs, count); })) return;
    if (!LockPixels()) return;
    // Mode, colour and translucency are read once for the run, so whole glyphs in fill mode can
    // skip the mode switch.
    const bool fill = drawMode_ == DrawMode::ColorFill;
    const uint16_t colour = PixelPack(color_.r, color_.g, color_.b);
    const bool translucency = GetTranslucency() != 0;
    for (size_t i = 0; i < count; ++i) {
        Image* image = glyphs[i].image;
        if (!image || !image->GetRowTable()) continue;
        const int32_t top = glyphs[i].top, left = glyphs[i].left;
        const int32_t width = image->GetWidth(), height = image->GetHeight();
        // Text mostly lies inside the clip: such a glyph needs no cut.
        if (width > 0 && height > 0 && left >= clip_.left && top >= clip_.top &&
            int64_t{left} + width <= clip_.right && int64_t{top} + height <= clip_.bottom) {
            if (fill) {
                FillWhole(image, top, left, colour, translucency);
                continue;
            }
            Rect source;
            MakeRect(source, 0, 0, width, height);
            // Point lists y before x, so top comes first.
            const Point at{top, left};
            DrawIn(image, &source, &at);
            continue;
        }
        Rect source, destination;
        if (!ClipPlaced(image, top, left, &source, &destination)) continue;
        const Point at{destination.top, destination.left};
        DrawIn(image, &source, &at);
    }
    Unlock();
}

// p is the image point shown at the top left corner of dest. With dest starting at column 100,
// p->x at 10 and a clip from 104, drawing starts at column 104 with image column 14.
void Canvas::DrawImageAt(Image* image, const Point* p, const Rect* dest) {
    if (!image) return;
    Rect destination;
    if (!Rect::Intersect(*dest, clip_, &destination)) return;
    Rect source = destination;
    Rect::Offset(source, p->x - dest->left, p->y - dest->top);
    // A source passing the image's edge would walk past its rows: keep the part inside the
    // image and move the destination with it.
    Rect inside;
    if (!Rect::Intersect(source, WholeOf(image->GetWidth(), image->GetHeight()), &inside)) return;
    // Had the source started at column -3, the part inside the image starts at 0 and the
    // destination moves 3 to the right, so each pixel keeps its place.
    Rect::Offset(destination, inside.left - source.left, inside.top - source.top);
    destination.right = destination.left + inside.Width();
    destination.bottom = destination.top + inside.Height();
    Draw(image, &inside, &destination);
}

void Canvas::TileImage(Image* image, const Rect* rect) {
    if (!image) return;
    const int64_t w = image->GetWidth(), h = image->GetHeight();
    if (w < 1 || h < 1) return;
    // Only the tiles that meet the clip are visited: a rectangle may be far larger than the
    // canvas (a damaged skin's, say), and walking all of its tiles would stall the frame.
    Rect visible;
    if (!Rect::Intersect(*rect, clip_, &visible)) return;
    if (record_) {
        // The key holds the full rect and not just its visible part, because the top left corner
        // of rect fixes where the pattern starts.
        if (image->GetRowTable())
            record_->Add(visible, StateKey(kRecordTile).Add(image->GetContentId()).Add(*rect).Get());
        return;
    }
    if (DrawInParts([&] { TileImage(image, rect); })) return;
    if (!image->GetRowTable() || !LockPixels()) return;
    // The tiles cover the visible part exactly: one mark for all of them.
    Touch(visible);
    // The visible part lies inside rect, so these differences are not negative and the division
    // rounds down. With rect starting at 0, tiles 32 wide and columns 50 to 129 visible, tiles 1
    // to 4 are visited.
    const int64_t firstColumn = (int64_t{visible.left} - rect->left) / w;
    const int64_t lastColumn = (int64_t{visible.right} - 1 - rect->left) / w;
    const int64_t firstRow = (int64_t{visible.top} - rect->top) / h;
    const int64_t lastRow = (int64_t{visible.bottom} - 1 - rect->top) / h;
    for (int64_t i = firstRow; i <= lastRow; ++i) {
        for (int64_t j = firstColumn; j <= lastColumn; ++j) {
            // Worked out in 64 bits, since the far edge of a tile can pass the 32-bit range before
            // it is cut back to the edge of rect.
            const int64_t top = rect->top + i * h, left = rect->left + j * w;
            Rect tile;
            MakeRect(tile, static_cast<int32_t>(left), static_cast<int32_t>(top),
                     static_cast<int32_t>(std::min<int64_t>(left + w, rect->right)),
                     static_cast<int32_t>(std::min<int64_t>(top + h, rect->bottom)));
            Rect t;
            if (!Rect::Intersect(tile, visible, &t)) continue;
            Rect source = t;
            Rect::Offset(source, static_cast<int32_t>(-left), static_cast<int32_t>(-top));
            const Point at{t.top, t.left};
            // The marked form is used because the area was touched before the loop.
            DrawInMarked(image, &source, &at);
        }
    }
    Unlock();
}

// Expects both rectangles to be clipped and of equal size. An image without a row table is skipped
// before it is recorded.
void Canvas::Draw(Image* image, const Rect* source, const Rect* destination) {
    if (!image || !image->GetRowTable()) return;
    if (record_) {
        // Source and destination both go into the key: the same area filled from another part of
        // the image is a different picture.
        record_->Add(*destination,
                     StateKey(kRecordImage).Add(image->GetContentId()).Add(*source).Add(*destination).Get());
        return;
    }
    // Source and destination come clipped: each part takes the piece of them inside it.
    if (DrawRectInParts(destination, [&](const Rect* piece) {
            // A piece starting 40 columns into the destination starts 40 columns into the source
            // as well, and takes its size from the piece.
            Rect from = *source;
            Rect::Offset(from, piece->left - destination->left, piece->top - destination->top);
            from.right = from.left + piece->Width();
            from.bottom = from.top + piece->Height();
            Draw(image, &from, piece);
        }))
        return;
    if (!LockPixels()) return;
    const Point at{destination->top, destination->left};
    DrawIn(image, source, &at);
    Unlock();
}

// For callers that have locked the pixels but not yet marked the area. The area's size comes from
// source, which must therefore be clipped already.
void Canvas::DrawIn(const Image* image, const Rect* source, const Point* at) {
    Touch(Rect{at->y, at->x, at->y + source->Height(), at->x + source->Width()});
    DrawInMarked(image, source, at);
}

// Needs the pixels locked and the area marked. An unknown mode draws nothing.
void Canvas::DrawInMarked(const Image* image, const Rect* source, const Point* at) {
    switch (drawMode_) {
        case DrawMode::Normal: DrawNormal(image, source, at); break;
        case DrawMode::Additive: DrawAdditive(image, source, at); break;
        case DrawMode::Multiply: DrawMultiply(image, source, at); break;
        case DrawMode::Brighten: DrawBrighten(image, source, at); break;
        case DrawMode::Shadow: DrawShadow(image, source, at); break;
        case DrawMode::Translucent: DrawTranslucent(image, source, at); break;
        case DrawMode::ColorFill: DrawColorFill(image, source, at); break;
        default: break;
    }
}

// The fields are filled by position, so their order must match ImageBlit. The row table starts at
// the first source row and the target at the destination point, while left and right stay in image
// columns. Coverage is left null for the caller to set.
ImageBlit Canvas::BlitOf(const Image* image, const Rect* s, const Point* d) const {
    return ImageBlit{image->GetRowTable() + s->top,
                     image->GetPixels() ? image->GetPixels() + static_cast<size_t>(s->top) * image->GetPitch() + s->left
                                        : nullptr,
                     image->GetPitch(),
                     pixels_ + PixelIndex(d->y, d->x),
                     stride_,
                     s->left,
                     s->right,
                     s->bottom - s->top,
                     0,
                     0,
                     width_ - d->x,
                     nullptr,
                     0,
                     0,
                     static_cast<int8_t>(image->GetUniformLevel())};
}

// Depth rows are pitch_ apart and not stride_: the two can differ when the surface chooses its own
// row length.
walk::PixelDepth Canvas::PixelDepths() const { return {depthBuffer_.Data(), pitch_, depthWrite_}; }

void Canvas::DrawNormal(const Image* image, const Rect* source, const Point* destination) {
    DrawBlend(image, source, destination, false, PixelDepths());
}

void Canvas::DrawTranslucent(const Image* image, const Rect* source, const Point* destination) {
    DrawBlend(image, source, destination, true, PixelDepths());
}

void Canvas::DrawAdditive(const Image* image, const Rect* source, const Point* destination) {
    DrawAdd(image, source, destination, PixelDepths());
}

// Multiply and brighten ignore depth altogether. The mask takes its place, and just while
// maskTest_ is set; otherwise a null mask lets every pixel through.
void Canvas::DrawScale(const Image* image, const Rect* s, const Point* d, bool brighten) {
    const walk::ScaleRuns mode{{pixels_, stride_}, &color_, maskTest_ ? maskBuffer_.Data() : nullptr, pitch_, brighten};
    walk::WalkImage(*image, *s, *d, walk::NoDepth{}, mode);
}

void Canvas::DrawMultiply(const Image* image, const Rect* source, const Point* destination) {
    DrawScale(image, source, destination, false);
}

void Canvas::DrawBrighten(const Image* image, const Rect* source, const Point* destination) {
    DrawScale(image, source, destination, true);
}

void Canvas::DrawShadow(const Image* image, const Rect* source, const Point* destination) {
    DrawShade(image, source, destination, PixelDepths());
}

void Canvas::DrawColorFill(const Image* image, const Rect* s, const Point* d) {
    ImageBlit blit = BlitOf(image, s, d);
    blit.colour = PixelPack(color_.r, color_.g, color_.b);
    // Glyphs are drawn whole again and again: their coverage is kept with them.
    if (s->left == 0 && s->right == image->GetWidth() && image->GetHeight() > 0) {
        // Kept coverage describes full rows, so an image cut at the left or right goes without it.
        // One cut at top or bottom can still use it, starting at its first visible row.
        blit.coverageStride = ImageCoverage::StrideFor(image->GetWidth());
        blit.coveragePlaceStep = image->GetHeight() * blit.coverageStride;
        blit.coverage = image->GetFillCoverage(GetTranslucency() != 0) + static_cast<size_t>(s->top) * blit.coverageStride;
    }
    FillImage(&blit);
}

// The short way for a glyph wholly inside the clip: DrawGlyphs has checked that and has locked the
// pixels. It fills the blit as DrawColorFill would, without cutting, and passes no image pixels as
// one colour is used throughout.
void Canvas::FillWhole(const Image* image, int32_t top, int32_t left, uint16_t colour, bool translucency) {
    const int32_t width = image->GetWidth(), height = image->GetHeight(), stride = ImageCoverage::StrideFor(width);
    Touch(Rect{top, left, top + height, left + width});
    const ImageBlit blit{image->GetRowTable(), nullptr, 0, pixels_ + PixelIndex(top, left), stride_, 0, width, height, 0,
                         colour, width_ - left, image->GetFillCoverage(translucency), height * stride, stride};
    FillImage(&blit);
}

// c selects cells, d is the pixel where the first of them lands, and each cell takes four bytes.
// The clip is not consulted here; ModulateByGridClipped applies it beforehand.
void Canvas::ModulateByGrid(const uint8_t* cells, const Rect* c, const Point* d, int32_t rowBytes,
                            int32_t cellWidth, int32_t cellHeight) {
    const int32_t cellRows = c->bottom - c->top;
    const int32_t columns = c->right - c->left;
    const Rect reach{d->y, d->x, d->y + cellRows * cellHeight, d->x + columns * cellWidth};
    if (record_) {
        FrameRecord::Key key(kRecordModulate);
        key.Add(reach).Add(static_cast<uint64_t>(static_cast<uint32_t>(cellWidth)) << 32 | static_cast<uint32_t>(cellHeight));
        for (int32_t row = 0; row < cellRows; ++row) {
            const uint8_t* cell = cells + static_cast<ptrdiff_t>(c->top + row) * rowBytes + static_cast<ptrdiff_t>(c->left) * 4;
            for (int32_t column = 0; column < columns; ++column, cell += 4) {
                uint32_t factors;
                // The factors themselves go into the key, so a change of light in a single cell
                // shows up in the record. Copying them out avoids reading a uint32_t from an
                // address that may not be aligned.
                std::memcpy(&factors, cell, 4);
                key.Add(factors);
            }
        }
        record_->Add(reach, key.Get());
        return;
    }
    // The grid's cells are cut, not only whole, to each part of a region.
    if (DrawRectInParts(&reach, [&](const Rect* piece) { ModulateIn(cells, c, d, rowBytes, cellWidth, cellHeight, *piece); }))
        return;
    ModulateIn(cells, c, d, rowBytes, cellWidth, cellHeight, WholeOf(width_, height_));
}

void Canvas::ModulateIn(const uint8_t* cells, const Rect* c, const Point* d, int32_t rowBytes, int32_t cellWidth,
                        int32_t cellHeight, const Rect& bounds) {
    uint16_t* pixels = LockPixels();
    if (!pixels) return;
    const int32_t cellRows = c->bottom - c->top;
    const int32_t columns = c->right - c->left;
    Rect reach;
    Rect::Intersect(Rect{d->y, d->x, d->y + cellRows * cellHeight, d->x + columns * cellWidth}, bounds, &reach);
    Touch(reach);
    // Points at the first selected cell. Rows advance by rowBytes, which covers the whole grid and
    // not just the selected columns.
    const uint8_t* cellRow = cells + static_cast<ptrdiff_t>(c->top) * rowBytes + static_cast<ptrdiff_t>(c->left) * 4;
    int32_t y = d->y;
    for (int32_t row = 0; row < cellRows; ++row, cellRow += rowBytes) {
        // y advances in the loop header, so lines skipped above the bounds still count and the
        // rows below keep their cells.
        for (int32_t line = 0; line < cellHeight; ++line, ++y) {
            // A grid reaching past the canvas (or the part drawn) is cut to it rather than
            // written outside.
            if (y < bounds.top || y >= bounds.bottom) continue;
            int32_t x = d->x;
            for (int32_t column = 0; column < columns;) {
                const uint8_t* cell = cellRow + static_cast<ptrdiff_t>(column) * 4;
                // Equal neighbours are drawn as one span: cells A A A B, each 8 wide, give a span
                // of 24 pixels and one of 8. Cells are compared by all four bytes.
                int32_t run = 1;
                while (column + run < columns && std::memcmp(cell, cell + run * 4, 4) == 0) ++run;
                const int32_t from = std::max(x, bounds.left), to = std::min(x + run * cellWidth, bounds.right);
                if (to > from) GridModulateSpan(pixels + PixelIndex(y, from), cell, to - from);
                x += run * cellWidth;
                column += run;
            }
        }
    }
    Unlock();
}

void Canvas::ModulateByGridClipped(const uint8_t* cells, int32_t columns, int32_t rows, int32_t rowBytes,
                                   int32_t cellWidth, int32_t cellHeight, int32_t top, int32_t left) {
    // Also guards the divisions below against zero.
    if (cellWidth < 1 || cellHeight < 1) return;
    Rect grid;
    MakeRect(grid, left, top, left + columns * cellWidth, top + rows * cellHeight);
    Rect r;
    if (!Rect::Intersect(grid, clip_, &r)) return;
    Rect cellRect;
    // Turns the visible pixels back into cells, rounding down. With cells 8 wide, a grid starting
    // at 0 and columns 16 to 47 visible, the selection runs from cell 2 up to but not including 6.
    cellRect.top = (r.top - top) / cellHeight;
    cellRect.bottom = cellRect.top + r.Height() / cellHeight;
    cellRect.left = (r.left - left) / cellWidth;
    cellRect.right = cellRect.left + r.Width() / cellWidth;
    const Point at{r.top, r.left};
    ModulateByGrid(cells, &cellRect, &at, rowBytes, cellWidth, cellHeight);
}

void Canvas::FillTriangle(const Point&, const Point&, const Point&, uint32_t) {
    // The light map's mesh walk writes nothing; its light comes from the grid modulation.
}

// Returns 0 without a surface. Create also takes 0 to mean a layout the span routines cannot draw,
// and then switches to its own memory.
uint32_t Canvas::GetPixelFormat() {
    if (!surface_) return 0;
    const SurfaceFormat format = surface_->GetPixelFormat();
    return PixelFormatKind(format.redMask, format.greenMask, format.blueMask);
}

// Returns the canvas that was current, so a caller can put it back afterwards. Null is accepted
// and means none.
Canvas* Canvas::SetCurrent(Canvas* canvas) {
    Canvas* previous = g_current;
    g_current = canvas;
    return previous;
}

Canvas* Canvas::GetCurrent() { return g_current; }

// Colour, alpha and depth offset are left as they were; a caller that depends on them has to set
// them itself.
void Canvas::ResetDrawState() {
    drawMode_ = DrawMode::Normal;
    depthMode_ = DepthMode::Off;
    depthWrite_ = 0;
    depth_ = kEmptyDepth;
    maskWrite_ = 0;
    maskTest_ = 0;
    clip_ = WholeOf(width_, height_);
}

// The new clip replaces the old one and is cut to the canvas, so later draws cannot reach outside.
// The old clip is stored before rect is read, so the two must not be the same object.
void Canvas::SetClipRect(const Rect* rect, Rect* old) {
    if (old) *old = clip_;
    Rect::Intersect(*rect, WholeOf(width_, height_), &clip_);
}

// Narrows the current clip, where SetClipRect replaces it. The result tells whether rect met the
// old clip; the clip is changed in either case, so the caller should restore it from old. Here
// rect is read before old is written, so both may be one object.
bool Canvas::IntersectClipRect(const Rect* rect, Rect* old) {
    Rect t;
    const bool overlaps = Rect::Intersect(*rect, clip_, &t);
    if (old) *old = clip_;
    Rect::Intersect(t, WholeOf(width_, height_), &clip_);
    return overlaps;
}
