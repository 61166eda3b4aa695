/*
 * Fills a gauge by sliding an unscaled sprite. Draw asks GetBarPosition for the offset of frame 0
 * and draws nothing when there is no canvas or the limits give no usable range.
 */
#include "ui/controls/BarGraphControlPane.h"

#include <algorithm>

#include "graphics/Canvas.h"

DEFINE_CLASS_RECORD(BarGraphControlPane, ControlPane)
DEFINE_CLASS_RECORD(ProgressBarControlPane, ControlPane)

BarGraphControlPane::BarGraphControlPane(const YPFObject* image, const Rect* rect)
    : ControlPane(rect), image_(*image) {}

bool BarGraphControlPane::GetBarPosition(Point* out) const {
    // Keeps the order std::clamp requires and a range above zero for the divisions below.
    if (maximum_ <= minimum_ || maximum_ < 1) return false;
    const Rect& r = GetRect();
    const double shown = std::clamp(value_, minimum_, maximum_) - minimum_;
    const double range = static_cast<double>(maximum_) - minimum_;
    const int32_t h = r.Height();
    const int32_t w = r.Width();
    // With height 100, width 20, limits 0 to 50 and value 25, the top becomes bottom - 50, so half
    // the height is covered.
    if (h >= w) {
        *out = Point{r.bottom - static_cast<int32_t>(shown * h / range), r.left};
    } else {
        *out = Point{r.top, r.left - w + static_cast<int32_t>(shown * w / range)};
    }
    return true;
}

void BarGraphControlPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    Point at;
    if (!canvas || !GetBarPosition(&at)) return;
    canvas->SetDrawMode(DrawMode::Normal);
    DrawSpriteFrame(image_, 0, top + at.y, left + at.x);
}

ProgressBarControlPane::ProgressBarControlPane(const Rect* rect, int16_t minimum, int16_t maximum) : ControlPane(rect) {
    SetMinimum(minimum);
    SetMaximum(maximum);
    SetValue(0);
}
