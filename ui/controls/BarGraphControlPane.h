// Gauges. The bar graph shows its value between the minimum and the maximum as frame 0 of its
// sprite revealed from one side: rising from the bottom edge when the control is at least as high
// as wide, sliding in from the left edge otherwise; the control's clip hides the rest. The
// progress bar only keeps a value that can be advanced and draws nothing.
#pragma once

#include <cstdint>

#include "graphics/YPFObject.h"
#include "ui/controls/ControlPane.h"

class BarGraphControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    BarGraphControlPane(const YPFObject* image, const Rect* rect);

    void Draw(int32_t top, int32_t left) override;
    // Where Draw puts frame 0, relative to the pane's origin; false when nothing is drawn.
    bool GetBarPosition(Point* out) const;

private:
    YPFObject image_;
};

class ProgressBarControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    ProgressBarControlPane(const Rect* rect, int16_t minimum, int16_t maximum);

    void Advance(int16_t delta) { SetValue(value_ + delta); }
};
