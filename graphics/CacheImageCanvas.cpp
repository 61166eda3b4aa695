/*
 * Composes images by cutting each source row into runs of one level and handing every run to a
 * span routine, which works on the coverage, colour and, where the mode uses it, depth of the same
 * canvas cells. Coverage shares its indexing with the depth and mask buffers, while colours have
 * their own row length, so the two index functions are not interchangeable. The mode draws use
 * pixels_ directly and take no lock themselves, whereas FillRect and ToImage pair Lock with
 * Unlock. ToImage finally turns coverage back into runs beside the copied colours and depths.
 */
#include "graphics/CacheImageCanvas.h"

#include <algorithm>
#include <cstring>

#include "graphics/CacheSpans.h"
#include "graphics/Image.h"
#include "graphics/PixelMode.h"
#include "graphics/RunWalk.h"

DEFINE_CLASS_RECORD(CacheImageCanvas, Canvas)

namespace {

// Calls span(cy, cx, x, n, level) for every visible run of the source rectangle, with the canvas
// row and column it lands on and the image column it starts at.
template <typename Span>
void ForVisibleRuns(const Image& image, const Rect* s, const Point* d, Span span) {
    // Source row s->top lands on canvas row d->y: with top 10 and d->y 3, row 12 goes to row 5.
    for (int32_t y = s->top; y < s->bottom; ++y) {
        const int32_t cy = d->y + y - s->top;
        WalkRow(image, y, s->left, s->right, [&](int32_t x, int32_t n, uint8_t level) {
            // Runs of level 0 are dropped here, so the canvas keeps its coverage and colour
            // beneath them. The image row is passed first, for callers that also read the image's
            // planes.
            if (level != 0) span(y, cy, d->x + (x - s->left), x, n, level);
        });
    }
}

}  // namespace

// The surface is created before the other buffers are sized, because pitch_ and stride_ are read
// only after Create. Every pixel starts as the colour key with coverage 0.
CacheImageCanvas::CacheImageCanvas(int32_t width, int32_t height, Point offset) : Canvas(width, height), offset_(offset) {
    if (width_ <= 0 || height_ <= 0) {
        // Nothing to draw on: no surface, so every draw stops at the empty clip.
        width_ = height_ = 0;
        ResetDrawState();
        return;
    }
    Create(0);
    ResetDrawState();
    // Sized by pitch_ and not width_, because AlphaAt finds its cell through DepthIndex.
    const size_t cells = static_cast<size_t>(pitch_) * static_cast<size_t>(height_);
    coverage_.Reset(cells);
    std::memset(coverage_.Data(), 0, cells);
    if (uint16_t* pixels = Lock()) {
        std::fill_n(pixels, static_cast<size_t>(stride_) * height_, GetCurrentColorKey());
        Unlock();
    }
    ClearDepth(nullptr);
}

CacheImageCanvas::~CacheImageCanvas() { CacheImageCanvas::Release(); }

// Once the coverage is gone, the draws return early and ToImage copies nothing, as they all test
// coverage_ first.
void CacheImageCanvas::Release() {
    Canvas::Release();
    coverage_.Free();
}

// The offset moves images only; with an offset of x 10 and y 20, top 5 and left 7 become 25 and
// 17.
void CacheImageCanvas::DrawImage(Image* image, int32_t top, int32_t left) {
    Canvas::DrawImage(image, top + offset_.y, left + offset_.x);
}

void CacheImageCanvas::DrawGlyphs(const GlyphPlace* glyphs, size_t count) {
    for (size_t i = 0; i < count; ++i) DrawImage(glyphs[i].image, glyphs[i].top, glyphs[i].left);
}

void CacheImageCanvas::FillRect(const Rect* rect) {
    // Maps an alpha of 0 to 255 onto the odd levels 1 to 31: 128 gives 2 * 7 + 1 = 15, and only
    // 255 gives 31. Alpha 0 still gives level 1, so it is not a no-op.
    const uint8_t level = static_cast<uint8_t>(2 * (color_.a / 17) + 1);
    Rect r;
    if (!Rect::Intersect(*rect, clip_, &r) || !coverage_) return;
    uint16_t* pixels = Lock();
    if (!pixels) return;
    const uint16_t packed = PixelPack(color_.r, color_.g, color_.b);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint16_t* row = pixels + PixelIndex(y, r.left);
        uint8_t* alpha = AlphaAt(y, r.left);
        // At full level nothing of the old colour remains, so the row is overwritten and marked
        // opaque without blending.
        if (level == 31) {
            std::fill_n(row, r.Width(), packed);
            std::memset(alpha, 31, static_cast<size_t>(r.Width()));
        } else {
            CacheFillSpan(alpha, row, packed, r.Width(), level);
        }
    }
    Unlock();
}

// Serves both normal and translucent drawing, which differ only in the level given to the span. It
// walks the rows itself instead of using ForVisibleRuns because transparent runs matter to the
// mask. A translucent draw with alpha_ 0 returns before it touches depth or mask.
void CacheImageCanvas::DrawBlend(const Image* image, const Rect* s, const Point* d, bool translucent) {
    if (translucent && alpha_ == 0) return;
    if (!image->GetPixels() || !coverage_) return;
    const bool perPixel = depthMode_ == DepthMode::PerPixel && image->GetDepthPlane();
    const bool constant = depthMode_ == DepthMode::Constant;
    // The mask is written only along with a depth mode; per-pixel mode on an image that has no
    // depth plane counts as none.
    const bool mask = maskWrite_ && (perPixel || constant);
    const int32_t imagePitch = image->GetPitch();
    for (int32_t y = s->top; y < s->bottom; ++y) {
        const int32_t cy = d->y + y - s->top;
        WalkRow(*image, y, s->left, s->right, [&](int32_t x, int32_t n, uint8_t level) {
            const int32_t cx = d->x + (x - s->left);
            // Transparent runs clear their stretch of the mask, so marks from an earlier image do
            // not survive inside this image's rectangle.
            if (level == 0) {
                if (mask) std::memset(maskBuffer_.Data() + DepthIndex(cy, cx), 0, static_cast<size_t>(n));
                return;
            }
            const size_t at = static_cast<size_t>(y) * imagePitch + x;
            // A translucent draw replaces the run's own level with alpha_, capped at 31, so soft
            // edges become as strong as the middle. The depth source is a whole row of the image
            // in per-pixel mode, but the single value depth_ otherwise; the depth offset applies
            // to the former only.
            SpanParams p{pixels_ + PixelIndex(cy, cx),
                         image->GetPixels() + at,
                         n,
                         translucent ? std::min<uint8_t>(alpha_, 31) : level,
                         perPixel || constant ? depthBuffer_.Data() + DepthIndex(cy, cx) : nullptr,
                         perPixel ? image->GetDepthPlane() + at : &depth_,
                         depthWrite_,
                         perPixel ? depthOffset_ : int16_t{0},
                         mask ? maskBuffer_.Data() + DepthIndex(cy, cx) : nullptr};
            // The constant-depth variant is needed because p.depth's source is then one value, not
            // n of them.
            if (constant) CacheBlendSpanConstDepth(AlphaAt(cy, cx), &p);
            else CacheBlendSpan(AlphaAt(cy, cx), &p);
        });
    }
}

void CacheImageCanvas::DrawNormal(const Image* image, const Rect* source, const Point* destination) {
    DrawBlend(image, source, destination, false);
}

void CacheImageCanvas::DrawTranslucent(const Image* image, const Rect* source, const Point* destination) {
    DrawBlend(image, source, destination, true);
}

// The run's level decides only whether it is drawn, not how strongly. Depth takes part in
// per-pixel mode alone; in constant mode the span gets null pointers and depth_ is not used.
void CacheImageCanvas::DrawAdditive(const Image* image, const Rect* s, const Point* d) {
    if (!image->GetPixels() || !coverage_) return;
    const bool perPixel = depthMode_ == DepthMode::PerPixel && image->GetDepthPlane();
    ForVisibleRuns(*image, s, d, [&](int32_t y, int32_t cy, int32_t cx, int32_t x, int32_t n, uint8_t) {
        const size_t at = static_cast<size_t>(y) * image->GetPitch() + x;
        CacheAddSpan(AlphaAt(cy, cx), pixels_ + PixelIndex(cy, cx), image->GetPixels() + at, n,
                     perPixel ? depthBuffer_.Data() + DepthIndex(cy, cx) : nullptr,
                     perPixel ? image->GetDepthPlane() + at : nullptr, depthWrite_, depthOffset_);
    });
}

// The image supplies only its shape and levels; the tint comes from color_ and the image's pixels
// are not read. With maskTest_ set, the span also receives the mask that DrawBlend writes,
// otherwise null.
void CacheImageCanvas::DrawScale(const Image* image, const Rect* s, const Point* d, bool brighten) {
    if (!coverage_) return;
    ForVisibleRuns(*image, s, d, [&](int32_t, int32_t cy, int32_t cx, int32_t, int32_t n, uint8_t level) {
        const uint8_t* mask = maskTest_ ? maskBuffer_.Data() + DepthIndex(cy, cx) : nullptr;
        if (brighten) CacheBrightenSpan(AlphaAt(cy, cx), pixels_ + PixelIndex(cy, cx), n, level, &color_, mask);
        else CacheMultiplySpan(AlphaAt(cy, cx), pixels_ + PixelIndex(cy, cx), n, level, &color_, mask);
    });
}

void CacheImageCanvas::DrawMultiply(const Image* image, const Rect* source, const Point* destination) {
    DrawScale(image, source, destination, false);
}

void CacheImageCanvas::DrawBrighten(const Image* image, const Rect* source, const Point* destination) {
    DrawScale(image, source, destination, true);
}

// Unlike the other modes, this passes the depth buffer and depth_ to the span whatever depthMode_
// is.
void CacheImageCanvas::DrawShadow(const Image* image, const Rect* s, const Point* d) {
    if (!coverage_) return;
    ForVisibleRuns(*image, s, d, [&](int32_t, int32_t cy, int32_t cx, int32_t, int32_t n, uint8_t level) {
        CacheShadowSpan(AlphaAt(cy, cx), pixels_ + PixelIndex(cy, cx), n, level, depthBuffer_.Data() + DepthIndex(cy, cx),
                        depth_);
    });
}

// Paints the image's silhouette in color_, taking the strength from the run levels; color_.a is
// not consulted here.
void CacheImageCanvas::DrawColorFill(const Image* image, const Rect* s, const Point* d) {
    if (!coverage_) return;
    const uint16_t packed = PixelPack(color_.r, color_.g, color_.b);
    ForVisibleRuns(*image, s, d, [&](int32_t, int32_t cy, int32_t cx, int32_t, int32_t n, uint8_t level) {
        uint16_t* dst = pixels_ + PixelIndex(cy, cx);
        if (level == 31) {
            std::fill_n(dst, n, packed);
            std::memset(AlphaAt(cy, cx), 31, static_cast<size_t>(n));
        } else {
            CacheFillSpan(AlphaAt(cy, cx), dst, packed, n, level);
        }
    });
}

// Without coverage or a lock no runs are added, but the filler is still finished, so the caller
// gets an image either way.
Image* CacheImageCanvas::ToImage() {
    auto* image = new Image(width_, height_, Image::kWithDepth);
    Image::AlphaFiller filler(width_, height_);
    filler.Begin();
    const uint16_t* pixels = coverage_ ? Lock() : nullptr;
    if (pixels) {
        const int32_t imagePitch = image->GetPitch();
        for (int32_t y = 0; y < height_; ++y) {
            // Canvas and image rows may be padded differently, so the shorter length is copied,
            // times two bytes per pixel.
            std::memcpy(image->GetPixels() + static_cast<size_t>(y) * imagePitch, pixels + PixelIndex(y, 0),
                        static_cast<size_t>(std::min(stride_, imagePitch)) * 2);
            std::memcpy(image->GetDepthPlane() + static_cast<size_t>(y) * imagePitch,
                        depthBuffer_.Data() + DepthIndex(y, 0), static_cast<size_t>(std::min(pitch_, imagePitch)) * 2);
            const uint8_t* alpha = AlphaAt(y, 0);
            for (int32_t x = 0; x < width_;) {
                // Neighbouring cells of equal coverage merge into one run: 0 0 31 31 31 gives a
                // run of 2 at level 0 and one of 3 at level 31. A stretch longer than
                // kMaxRunLength is split into several runs of the same level.
                int32_t end = x + 1;
                while (end < width_ && alpha[end] == alpha[x] && end - x < static_cast<int32_t>(Image::kMaxRunLength)) ++end;
                filler.AddRun(alpha[x], static_cast<uint16_t>(end - x));
                x = end;
            }
            // Each row is closed separately, so a run never continues into the next row.
            filler.EndRow();
        }
        Unlock();
    }
    filler.Finish(*image);
    return image;
}
