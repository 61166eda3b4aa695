#include "graphics/SmallDepthCanvas.h"

#include <algorithm>
#include <cstring>

#include "graphics/CanvasSpans.h"
#include "graphics/Image.h"
#include "graphics/RunWalk.h"
#include "graphics/SmallDepthSpans.h"

void SmallDepthCanvas::Create(uint32_t videoMemory) {
    Canvas::Create(videoMemory);
    // Odd sizes (an own buffer makes the pitch the width) round up, so that the last row and
    // column have cells too.
    halfPitch_ = (pitch_ + 1) / 2;
    cellRows_ = (height_ + 1) / 2;
    depthBuffer_.Reset(static_cast<size_t>(halfPitch_) * cellRows_);
    std::fill_n(depthBuffer_.Data(), depthBuffer_.Count(), kEmptyDepth);
}

void SmallDepthCanvas::ClearDepth(const Rect* rect) {
    if (!depthBuffer_ || halfPitch_ == 0) return;
    Rect r;
    MakeRect(r, 0, 0, width_, height_);
    if (rect && !Rect::Intersect(*rect, r, &r)) return;
    const int32_t top = r.top / 2, left = r.left / 2;
    const int32_t bottom = r.bottom == height_ ? cellRows_ : r.bottom / 2;
    const int32_t right = r.right == width_ ? (width_ + 1) / 2 : r.right / 2;
    for (int32_t cy = top; cy < bottom; ++cy)
        std::fill_n(depthBuffer_.Data() + static_cast<size_t>(cy) * halfPitch_ + left, std::max(right - left, 0),
                    kEmptyDepth);
}

void SmallDepthCanvas::DrawBlendCells(const Image* image, const Rect* s, const Point* d, bool translucent) {
    if (translucent && alpha_ == 0) return;
    if (!image->GetPixels()) return;
    const bool perPixel = depthMode_ == DepthMode::PerPixel && image->GetDepthPlane();
    const bool constant = depthMode_ == DepthMode::Constant;
    const bool depth = perPixel || constant;
    if (!depth) {
        ImageBlit blit = BlitOf(image, s, d);
        blit.alpha = translucent ? alpha_ : 0;
        BlendImage(&blit);
        return;
    }
    const bool mask = maskWrite_ && depth;
    const int32_t imagePitch = image->GetPitch();
    for (int32_t y = s->top; y < s->bottom; ++y) {
        const int32_t cy = d->y + y - s->top;
        int16_t* cells = depth ? GetCellRow(cy) : nullptr;
        const uint32_t write = (cy & 1) ? depthWrite_ : 0;
        WalkRow(*image, y, s->left, s->right, [&](int32_t x, int32_t n, uint8_t level) {
            const int32_t cx = d->x + (x - s->left);
            if (level == 0) {
                if (mask) std::memset(maskBuffer_.Data() + DepthIndex(cy, cx), 0, static_cast<size_t>(n));
                return;
            }
            const size_t at = static_cast<size_t>(y) * imagePitch + x;
            SpanParams p{pixels_ + PixelIndex(cy, cx),
                         image->GetPixels() + at,
                         n,
                         translucent ? alpha_ : level,
                         cells,
                         perPixel ? image->GetDepthPlane() + at : &depth_,
                         write,
                         perPixel ? depthOffset_ : int16_t{0},
                         mask ? maskBuffer_.Data() + DepthIndex(cy, cx) : nullptr};
            if (constant) SmallDepthBlendSpanConstDepth(cx, &p);
            else SmallDepthBlendSpan(depth ? cx : -1, &p);
        });
    }
}

void SmallDepthCanvas::DrawNormal(const Image* image, const Rect* source, const Point* destination) {
    DrawBlendCells(image, source, destination, false);
}

void SmallDepthCanvas::DrawTranslucent(const Image* image, const Rect* source, const Point* destination) {
    DrawBlendCells(image, source, destination, true);
}

void SmallDepthCanvas::DrawAdditive(const Image* image, const Rect* s, const Point* d) {
    if (!image->GetPixels()) return;
    const bool perPixel = depthMode_ == DepthMode::PerPixel && image->GetDepthPlane();
    const int32_t imagePitch = image->GetPitch();
    for (int32_t y = s->top; y < s->bottom; ++y) {
        const int32_t cy = d->y + y - s->top;
        int16_t* cells = perPixel ? GetCellRow(cy) : nullptr;
        const uint32_t write = (cy & 1) ? depthWrite_ : 0;
        WalkRow(*image, y, s->left, s->right, [&](int32_t x, int32_t n, uint8_t level) {
            if (level == 0) return;
            const int32_t cx = d->x + (x - s->left);
            const size_t at = static_cast<size_t>(y) * imagePitch + x;
            SmallDepthAddSpan(cx, pixels_ + PixelIndex(cy, cx), image->GetPixels() + at, n, cells,
                              perPixel ? image->GetDepthPlane() + at : nullptr, write, depthOffset_);
        });
    }
}

void SmallDepthCanvas::DrawShadow(const Image* image, const Rect* s, const Point* d) {
    for (int32_t y = s->top; y < s->bottom; ++y) {
        const int32_t cy = d->y + y - s->top;
        const int16_t* cells = GetCellRow(cy);
        WalkRow(*image, y, s->left, s->right, [&](int32_t x, int32_t n, uint8_t level) {
            if (level == 0) return;
            const int32_t cx = d->x + (x - s->left);
            SmallDepthShadowSpan(cx, pixels_ + PixelIndex(cy, cx), n, level, cells, depth_);
        });
    }
}
