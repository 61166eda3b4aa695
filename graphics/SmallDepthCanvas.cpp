#include "graphics/SmallDepthCanvas.h"

#include <algorithm>
#include <cstring>

#include "graphics/CanvasWalk.h"

void SmallDepthCanvas::MakeDepth() {
    // Odd sizes (an own buffer makes the pitch the width) round up, so that the last row and
    // column have cells too.
    halfPitch_ = (pitch_ + 1) / 2;
    cellRows_ = (height_ + 1) / 2;
    depthBuffer_.Reset(static_cast<size_t>(halfPitch_) * cellRows_);
    std::fill_n(depthBuffer_.Data(), depthBuffer_.Count(), kEmptyDepth);
}

void SmallDepthCanvas::ClearDepth(const Rect* rect) {
    if (!depthBuffer_ || halfPitch_ == 0) return;
    if (RecordedDepthClear(rect) || DrawRectInParts(rect, [&](const Rect* piece) { ClearDepth(piece); })) return;
    TouchDepth(rect);
    Rect r;
    MakeRect(r, 0, 0, width_, height_);
    if (rect && !Rect::Intersect(*rect, r, &r)) return;
    const int32_t top = r.top / 2, left = r.left / 2;
    const int32_t bottom = r.bottom == height_ ? cellRows_ : r.bottom / 2;
    const int32_t right = r.right == width_ ? (width_ + 1) / 2 : r.right / 2;
    if (right <= left || bottom <= top) return;
    // The first row cell by cell, the others copied from it (as the canvas's opaque fill does).
    const auto rowAt = [&](int32_t cy) { return depthBuffer_.Data() + static_cast<size_t>(cy) * halfPitch_ + left; };
    std::fill_n(rowAt(top), right - left, kEmptyDepth);
    for (int32_t cy = top + 1; cy < bottom; ++cy) std::copy_n(rowAt(top), right - left, rowAt(cy));
}

walk::CellDepth SmallDepthCanvas::Cells() const { return {depthBuffer_.Data(), halfPitch_, depthWrite_}; }

void SmallDepthCanvas::DrawNormal(const Image* image, const Rect* source, const Point* destination) {
    DrawBlend(image, source, destination, false, Cells());
}

void SmallDepthCanvas::DrawTranslucent(const Image* image, const Rect* source, const Point* destination) {
    DrawBlend(image, source, destination, true, Cells());
}

void SmallDepthCanvas::DrawAdditive(const Image* image, const Rect* source, const Point* destination) {
    DrawAdd(image, source, destination, Cells());
}

void SmallDepthCanvas::DrawShadow(const Image* image, const Rect* source, const Point* destination) {
    DrawShade(image, source, destination, Cells());
}
