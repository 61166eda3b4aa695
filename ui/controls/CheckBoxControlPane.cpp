/*
 * Keeps the checked state in the control's value, which BeforeClick flips between 0 and 1. Draw
 * derives the frame from that value and the current look, so no separate picture state is stored.
 */
#include "ui/controls/CheckBoxControlPane.h"

#include "graphics/Canvas.h"

DEFINE_CLASS_RECORD(CheckBoxControlPane, ControlPane)

CheckBoxControlPane::CheckBoxControlPane(const YPFObject* image, const Rect* rect)
    : ControlPane(rect), image_(*image) {
    maximum_ = 1;
}

int32_t CheckBoxControlPane::GetLastPart() const { return LastPartWhileEnabled(0); }

bool CheckBoxControlPane::OnMouseEvent(Event* event) { return PressAndRelease(event, false); }

void CheckBoxControlPane::BeforeClick(int32_t) { SetValue(value_ != 0 ? 0 : 1); }

int32_t CheckBoxControlPane::CurrentFrame() const {
    // A checked box with look 2 shows frame 2 + 4 = 6.
    return LookOf(0) + (value_ != 0 ? 4 : 0);
}

void CheckBoxControlPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    canvas->SetDrawMode(DrawMode::Normal);
    DrawSpriteFrame(image_, CurrentFrame(), top, left);
}
