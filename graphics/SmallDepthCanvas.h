// A canvas whose depth buffer keeps one depth per block of 2 x 2 pixels. A pixel is tested
// against its block's cell; only the bottom-right pixel of a block (odd row, odd column) writes
// the cell. Pixels, mask, clip and the modes that do not touch depth are the canvas's own.
#pragma once

#include "graphics/Canvas.h"

namespace walk {
struct CellDepth;
}  // namespace walk

class SmallDepthCanvas : public Canvas {
public:
    SmallDepthCanvas(int32_t width, int32_t height) : Canvas(width, height) {}

    // Cells whose rows lie in [top / 2, bottom / 2) and columns in [left / 2, right / 2); a bound
    // on the canvas's bottom or right edge also takes the last cell of an odd height or width.
    // null: every cell.
    void ClearDepth(const Rect* rect) override;

    void DrawNormal(const Image* image, const Rect* source, const Point* destination) override;
    void DrawAdditive(const Image* image, const Rect* source, const Point* destination) override;
    void DrawShadow(const Image* image, const Rect* source, const Point* destination) override;
    void DrawTranslucent(const Image* image, const Rect* source, const Point* destination) override;

    int32_t GetHalfPitch() const { return halfPitch_; }
    int32_t GetCellRows() const { return cellRows_; }
    int16_t* GetCellRow(int32_t y) const { return depthBuffer_.Data() + static_cast<size_t>(y / 2) * halfPitch_; }

protected:
    void MakeDepth() override;

private:
    walk::CellDepth Cells() const;

    int32_t halfPitch_ = 0;
    int32_t cellRows_ = 0;
};
