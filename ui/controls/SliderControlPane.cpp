/*
 * Runs a horizontal slider with an arrow at each end and a thumb between them. GetPartRect derives
 * the places of the parts from the sprite's frame sizes and the current value, and both dragging
 * and drawing rely on it. A press gives the part the focus and runs TrackStep at once; a timer
 * then repeats TrackStep until the release, so a held arrow keeps stepping and a held thumb
 * follows the mouse. New values go through SetValueByUser, which tells the observers.
 */
#include "ui/controls/SliderControlPane.h"

#include <algorithm>

#include "app/Event.h"
#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "ui/core/PaneMan.h"

DEFINE_CLASS_RECORD(SliderControlPane, ControlPane)

SliderControlPane::SliderControlPane(const YPFObject* image, const Rect* rect) : ControlPane(rect), image_(*image) {}

int32_t SliderControlPane::GetLastPart() const { return LastPartWhileEnabled(kIncrease); }

void SliderControlPane::GetPartRect(int32_t part, Rect* out) const {
    const Rect& r = GetRect();
    const int32_t cy = (r.top + r.bottom) / 2;
    // An element of frame f's size centred on the slider's middle line from x.
    auto centred = [&](int32_t frame, int32_t x) {
        const Rect box = FrameBox(image_, frame);
        const int32_t top = cy - box.bottom / 2;
        return Rect{top, x, top + box.bottom, x + box.right};
    };
    switch (part) {
    case kTrack:
        *out = r;
        return;
    case kDecrease:
        *out = centred(2, r.left);
        return;
    case kIncrease:
        *out = centred(6, r.right - FrameBox(image_, 6).right);
        return;
    case kThumb: {
        const int64_t range = static_cast<int64_t>(maximum_) - minimum_;
        // An empty range has no thumb, and leaving here also avoids dividing by zero below.
        if (range <= 0) {
            *out = Rect{};
            return;
        }
        const int32_t w2 = FrameBox(image_, 2).right;
        // The travel is the room for the thumb's left edge between the arrows. On a slider from 0
        // to 200 with arrows 16 wide and a thumb of 10 it is 184 - 10 - 16 = 158. Value 50 of 0 to
        // 100 puts the thumb at 16 + 79 = 95; value 100 puts it at 174, touching the right arrow.
        // The 64-bit product keeps wide ranges from overflowing.
        const int32_t travel = (r.right - FrameBox(image_, 6).right) - FrameBox(image_, 10).right - (r.left + w2);
        const auto thumbLeft = static_cast<int32_t>(r.left + w2 + (static_cast<int64_t>(value_) - minimum_) * travel / range);
        *out = centred(10, thumbLeft);
        return;
    }
    default:
        *out = Rect{};
    }
}

void SliderControlPane::PressPart(int32_t part, int32_t y, int32_t x) {
    if (part == kTrack) return;
    // TrackStep reads the held part from the focus, so this comes first.
    SetFocus(part);
    if (part == kThumb) {
        SetPressed(kThumb);
        Rect thumb;
        GetPartRect(kThumb, &thumb);
        // Remembers where the thumb was gripped so that it does not jump to the mouse: gripped at
        // x 99 with its left edge at 95, the offset is 4, and a mouse at 119 later asks for 115.
        dragOffset_ = Point{y - thumb.top, x - thumb.left};
    }
    TrackStep();
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kRepeatTimer, kFirstRepeatDelay, 0, 0);
}

bool SliderControlPane::OnMouseEvent(Event* event) {
    const int32_t hit = HitTest(event->y, event->x);
    const bool captured = IsCaptured();
    switch (event->kind) {
    case EventKind::MouseMove:
        // While held, the timer follows the mouse.
        if (captured) return true;
        if (hit == -1) return false;
        HoverPart(hit, toolTip_);
        return true;
    case EventKind::LeftButtonDown:
    case EventKind::LeftButtonDoubleClick:
        if (hit == -1) return false;
        NotifyLeftDown();
        PressPart(hit, event->y, event->x);
        return true;
    case EventKind::LeftButtonUp:
        if (!captured) return false;
        // The release reports the value once more, old and new alike, with 1 as the last argument
        // where a step passes 0.
        NotifyValueChange(value_, value_, 1);
        if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
        SetPressed(-1);
        SetFocus(-1);
        return true;
    default:
        return TakesOtherButton(event->kind, captured, hit != -1);
    }
}

void SliderControlPane::OnTimer(uint32_t id, uint32_t, uint32_t) {
    // The timer is set again after each step, so once the capture is gone this return ends the
    // repeat.
    if (id != kRepeatTimer || !IsCaptured()) return;
    TrackStep();
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kRepeatTimer, kRepeatInterval, 0, 0);
}

void SliderControlPane::SetValueByUser(int32_t value) {
    // An arrow held at the end of the range keeps producing the same value, which must not reach
    // the observers as a change.
    if (value == value_) return;
    const int32_t old = value_;
    SetValue(value);
    NotifyValueChange(old, value, 0);
}

void SliderControlPane::TrackStep() {
    Point at;
    if (!GetLocalMousePosition(this, &at)) return;
    const int32_t captured = GetFocusPart();
    if (captured == kThumb) {
        Rect decrease, increase;
        GetPartRect(kDecrease, &decrease);
        GetPartRect(kIncrease, &increase);
        const int32_t lo = decrease.right;
        const int32_t hi = increase.left - FrameBox(image_, 10).right;
        int32_t value = 0;
        // The limits match the thumb's travel in GetPartRect. The result counts from 0, so the
        // minimum is added: in a range of 20 to 120, 50 becomes 70.
        if (ThumbDragValue(at.x - dragOffset_.x, lo, hi, maximum_ - minimum_, &value))
            SetValueByUser(value + minimum_);
        return;
    }
    if (HitTest(at.y, at.x) != captured) {
        // Off the held arrow the repeat pauses until the mouse comes back.
        SetPressed(-1);
        return;
    }
    SetPressed(captured);
    const int32_t step = captured == kDecrease ? -1 : captured == kIncrease ? 1 : 0;
    // std::clamp needs its upper bound at or above the lower one, hence the max; with a reversed
    // range the value becomes the minimum.
    SetValueByUser(std::clamp(value_ + step, minimum_, std::max(minimum_, maximum_)));
}

void SliderControlPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    canvas->SetDrawMode(DrawMode::Normal);
    Rect decrease, increase, thumb;
    GetPartRect(kDecrease, &decrease);
    GetPartRect(kIncrease, &increase);
    GetPartRect(kThumb, &thumb);
    DrawSpriteFrame(image_, 2 + LookOf(kDecrease), top + decrease.top, left + decrease.left);
    DrawSpriteFrame(image_, 6 + LookOf(kIncrease), top + increase.top, left + increase.left);
    const int32_t trackFrame = enabled_ ? 0 : 1;
    if (Image* track = FrameImage(image_, trackFrame)) {
        const int32_t trackTop = top + FrameBox(image_, trackFrame).top;
        // The track image is tiled from the inner edge of one arrow to that of the other, at its
        // own height.
        const Rect area{trackTop, left + decrease.right, trackTop + track->GetHeight(), left + increase.left};
        canvas->TileImage(track, &area);
    }
    // Without a range GetPartRect gives an empty thumb rect, so no thumb is drawn.
    if (minimum_ < maximum_) DrawSpriteFrame(image_, 10 + LookOf(kThumb), top + thumb.top, left + thumb.left);
}
