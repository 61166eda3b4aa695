/*
 * Turns presses on a scroll bar's parts into scroll requests and draws the bar. Dragging and
 * drawing take their geometry from the part rects, which are computed afresh from the position,
 * the maximum and the pane's rect. A press stores the held part as the focus part; TrackStep, run
 * once by the press and then by the timer, reads the current mouse position and decides what to
 * request. Release clears the focus part, which ends the cycle.
 */
#include "ui/controls/ScrollPane.h"

#include <algorithm>

#include "app/Event.h"
#include "app/Message.h"
#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "ui/controls/ControlPane.h"
#include "ui/core/Cursor.h"
#include "ui/core/PaneMan.h"

namespace {

// The flat bar's measures along its axis.
constexpr int32_t kFlatArrow = 15;
constexpr int32_t kFlatTrackInset = 18;
constexpr int32_t kFlatThumb = 8;
// Both insets and the thumb, 18 + 18 + 8: at the maximum the thumb ends exactly where the track
// does.
constexpr int32_t kFlatTravelLoss = 44;
constexpr Color kFlatArrowColour{255, 0, 0, 255};
constexpr Color kFlatThumbColour{0, 255, 0, 255};

}  // namespace

ScrollPane::ScrollPane(uint32_t horizontal) : horizontal_(horizontal) {
    const YPFObject sprite{kDefaultSpriteSlot, kDefaultSpriteEntry, 0};
    SetImage(&sprite);
}

ScrollPane::~ScrollPane() = default;

// Only the thickness across the axis comes from the sprite; the length stays as the owner set it.
// Null leaves the rect untouched.
void ScrollPane::SetImage(const YPFObject* image) {
    if (!image) {
        image_.reset();
        return;
    }
    image_ = std::make_unique<YPFObject>(*image);
    ImageLib* images = ImageLib::Instance();
    int32_t widest = 0;
    int32_t highest = 0;
    for (int i = 0; i < 8; ++i) {
        Rect box;
        if (images) images->GetFrameRect(*image_, i, box);
        frames_[i] = Size{box.Height(), box.Width()};
        widest = std::max(widest, frames_[i].w);
        highest = std::max(highest, frames_[i].h);
    }
    Rect r = GetRect();
    if (horizontal_) {
        r.bottom = r.top + highest;
    } else {
        r.right = r.left + widest;
    }
    SetRect(&r);
}

// A lowered position is stored directly, without a request: reducing the maximum from 100 to 40 at
// position 70 leaves 40, and observers are not told.
void ScrollPane::SetMaximum(int16_t maximum) {
    maximum = std::clamp<int16_t>(maximum, 0, kMaxRange);
    if (maximum == maximum_) return;
    if (position_ > maximum) position_ = maximum;
    maximum_ = maximum;
}

void ScrollPane::Request(int32_t position) {
    Message message(kScroll);
    message.AddInt32(u"IsHoriz", static_cast<int32_t>(horizontal_));
    message.AddInt32(u"OldValue", position_);
    message.AddInt32(u"NewValue", position);
    Notify(&message);
}

void ScrollPane::RequestPosition(int16_t position) {
    if (position != position_) Request(position);
}

uint32_t ScrollPane::Enable() {
    const uint32_t previous = enabled_;
    enabled_ = 1;
    return previous;
}

int32_t ScrollPane::GetLastPart() const { return IsActive() ? kForwardArrow : -1; }

Rect ScrollPane::Along(int32_t a, int32_t b) const {
    const Rect& r = GetRect();
    return horizontal_ ? Rect{r.top, a, r.bottom, b} : Rect{a, r.left, b, r.right};
}

void ScrollPane::GetPartRect(int32_t part, Rect* out) const {
    *out = Rect{};
    if (part < kBackArrow || part > kForwardArrow) return;
    if (image_) {
        SpritePartRect(part, out);
    } else {
        FlatPartRect(part, out);
    }
}

// The active check also keeps maximum_ from being a zero divisor below. For a bar from 0 to 200
// with arrows 16 high and a thumb 20 high, the track runs from 16 to 184 and the thumb's top from
// 16 to 164. Position 25 of 100 gives 16 + 25 * 148 / 100 = 53, so the thumb covers 53 to 73.
void ScrollPane::SpritePartRect(int32_t part, Rect* out) const {
    // A horizontal bar drawn from a sprite has no parts.
    if (horizontal_ || !IsActive()) return;
    const Rect& r = GetRect();
    const int32_t cx = (r.left + r.right) / 2;
    auto column = [&](int32_t frame, int32_t top, int32_t bottom) {
        const int32_t left = cx - frames_[frame].w / 2;
        return Rect{top, left, bottom, left + frames_[frame].w};
    };
    const int32_t start = r.top + frames_[3].h;
    const int32_t end = r.bottom - frames_[5].h;
    const int32_t length = end - start;
    const int32_t thumb = frames_[7].h;
    // A thumb that does not fit on the track has no height.
    const int32_t last = std::max(length > thumb ? end - thumb : end, start);
    const int32_t thumbTop = start + position_ * (last - start) / maximum_;
    const int32_t thumbBottom = thumbTop + (length > thumb ? thumb : 0);
    switch (part) {
    case kBackArrow:
        *out = column(3, r.top, r.top + frames_[3].h);
        break;
    case kForwardArrow:
        *out = column(5, r.bottom - frames_[5].h, r.bottom);
        break;
    case kThumb:
        *out = column(7, thumbTop, thumbBottom);
        break;
    case kPageBack:
        *out = column(2, start, thumbTop);
        break;
    case kPageForward:
        *out = column(2, thumbBottom, end);
        break;
    default:
        break;
    }
}

void ScrollPane::FlatPartRect(int32_t part, Rect* out) const {
    const Rect& r = GetRect();
    const int32_t first = horizontal_ ? r.left : r.top;
    const int32_t past = horizontal_ ? r.right : r.bottom;
    const int32_t start = first + kFlatTrackInset;
    if (part == kBackArrow) {
        *out = Along(first, first + kFlatArrow);
    } else if (part == kForwardArrow) {
        *out = Along(past - kFlatArrow, past);
    } else if (!IsActive()) {
        // An inactive bar's thumb fills the whole track, and its page areas keep the empty rect
        // set by GetPartRect.
        if (part == kThumb) *out = Along(start, past - kFlatTrackInset);
    } else {
        // A bar 144 long leaves 100 pixels of travel: position 5 of 20 gives 18 + 5 * 100 / 20 =
        // 43 from its start.
        const int32_t thumbTop = start + position_ * ((past - first) - kFlatTravelLoss) / maximum_;
        if (part == kThumb) *out = Along(thumbTop, thumbTop + kFlatThumb);
        if (part == kPageBack) *out = Along(start, thumbTop);
        if (part == kPageForward) *out = Along(thumbTop + kFlatThumb, past - kFlatTrackInset);
    }
}

void ScrollPane::PressPart(int32_t part, int32_t y, int32_t x) {
    // Comes first because TrackStep reads the held part from the focus.
    SetFocus(part);
    if (part == kThumb) {
        pressed_ = kThumb;
        Rect thumb;
        GetPartRect(kThumb, &thumb);
        // Where the thumb was gripped: a press at y 60 on a thumb with its top at 53 keeps 7, so
        // the thumb does not jump to the mouse. TrackStep needs it at once.
        dragOffset_ = Point{y - thumb.top, x - thumb.left};
    }
    TrackStep();
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kRepeatTimer, kFirstRepeatDelay, 0, 0);
}

void ScrollPane::Release() {
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    pressed_ = -1;
    SetFocus(-1);
}

bool ScrollPane::OnMouseEvent(Event* event) {
    const int32_t hit = HitTest(event->y, event->x);
    const bool captured = GetFocusPart() != -1;
    switch (event->kind) {
    case EventKind::MouseMove:
        // While held, the timer follows the mouse.
        if (captured) return true;
        if (hit == -1) return false;
        if (Cursor* cursor = Cursor::Instance()) cursor->SetState(0);
        SetHover(hit);
        HideToolTip();
        return true;
    case EventKind::LeftButtonDown:
    case EventKind::LeftButtonDoubleClick: {
        if (hit == -1) return false;
        // Sent before PressPart, so observers hear of the press ahead of any request it causes.
        Message message(kLeftDown);
        Notify(&message);
        PressPart(hit, event->y, event->x);
        return true;
    }
    case EventKind::LeftButtonUp:
        if (!captured) return false;
        Release();
        return true;
    default:
        return TakesOtherButton(event->kind, captured, hit != -1);
    }
}

void ScrollPane::OnTimer(uint32_t id, uint32_t, uint32_t) {
    // A tick arriving after Release finds no held part and does not set the timer again.
    if (id != kRepeatTimer || GetFocusPart() == -1) return;
    TrackStep();
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kRepeatTimer, kRepeatInterval, 0, 0);
}

void ScrollPane::TrackStep() {
    Point at;
    if (!GetLocalMousePosition(this, &at)) return;
    const int32_t captured = GetFocusPart();
    // The thumb is dragged without a hit test, so it keeps following when the mouse leaves the
    // bar.
    if (captured == kThumb) {
        DragThumb(at);
        return;
    }
    // This also stops paging: once the applied steps bring the thumb under or past the mouse, the
    // hit is no longer the held page area.
    if (HitTest(at.y, at.x) != captured) {
        // Off the held part the repeat pauses until the mouse comes back.
        pressed_ = -1;
        return;
    }
    pressed_ = static_cast<int8_t>(captured);
    int32_t wanted = position_;
    if (captured == kBackArrow) wanted -= 1;
    if (captured == kForwardArrow) wanted += 1;
    if (captured == kPageBack || captured == kPageForward) {
        Message question(kPageSize);
        question.AddInt32(u"IsHoriz", static_cast<int32_t>(horizontal_));
        Notify(&question);
        // Without an answer there is no page step, and so no request.
        int32_t step = 0;
        question.GetInt32(u"Result", &step);
        wanted += captured == kPageBack ? -step : step;
    }
    // A page step of 10 from 95 with maximum 100 asks for 100; the back arrow at 0 wants -1, gets
    // 0 and sends nothing.
    wanted = std::clamp<int32_t>(wanted, 0, maximum_);
    if (wanted != position_) Request(wanted);
}

void ScrollPane::DragThumb(const Point& at) {
    Rect thumb, back, forward;
    GetPartRect(kThumb, &thumb);
    GetPartRect(kBackArrow, &back);
    GetPartRect(kForwardArrow, &forward);
    // The edge where the thumb should now begin: with the mouse at 97 and a grip of 7, p is 90.
    // The bounds start and last place the thumb against the back and the forward arrow.
    const int32_t p = horizontal_ ? at.x - dragOffset_.x : at.y - dragOffset_.y;
    const int32_t start = horizontal_ ? back.right : back.bottom;
    const int32_t length = horizontal_ ? thumb.Width() : thumb.Height();
    const int32_t last = (horizontal_ ? forward.left : forward.top) - length;
    int32_t wanted = 0;
    if (!ThumbDragValue(p, start, last, maximum_, &wanted)) return;
    wanted = static_cast<int16_t>(wanted);
    if (wanted != position_) Request(wanted);
}

void ScrollPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    canvas->SetDrawMode(DrawMode::Normal);
    auto screen = [&](int32_t part) {
        Rect r;
        GetPartRect(part, &r);
        Rect::Offset(r, left, top);
        return r;
    };
    if (!image_) {
        // A flat bar is left out only without a range; when disabled it is still drawn, its thumb
        // filling the track. A sprite bar is left out in both cases.
        if (maximum_ <= 0) return;
        const Rect back = screen(kBackArrow), forward = screen(kForwardArrow), thumb = screen(kThumb);
        canvas->SetColor(kFlatArrowColour);
        canvas->FillRect(&back);
        canvas->FillRect(&forward);
        canvas->SetColor(kFlatThumbColour);
        canvas->FillRect(&thumb);
        return;
    }
    ImageLib* images = ImageLib::Instance();
    if (!images || !IsActive()) return;
    auto frame = [&](int32_t i) { return images->GetFrameImage(*image_, i); };
    if (!horizontal_) {
        const Rect& r = GetRect();
        const int32_t t = top + r.top;
        const int32_t b = top + r.bottom;
        const int32_t cx = left + (r.left + r.right) / 2;
        canvas->DrawImage(frame(0), t, cx - frames_[0].w / 2);
        canvas->DrawImage(frame(1), b - frames_[1].h, cx - frames_[1].w / 2);
        // Runs between the caps, not the arrows, which are painted afterwards and cover it where
        // they overlap.
        const Rect track{t + frames_[0].h, cx - frames_[2].w / 2, b - frames_[1].h, cx - frames_[2].w / 2 + frames_[2].w};
        canvas->TileImage(frame(2), &track);
        const Rect back = screen(kBackArrow), forward = screen(kForwardArrow);
        canvas->DrawImage(frame(pressed_ == kBackArrow ? 4 : 3), back.top, back.left);
        canvas->DrawImage(frame(pressed_ == kForwardArrow ? 6 : 5), forward.top, forward.left);
    }
    const Rect thumb = screen(kThumb);
    // Skips a thumb too long for its track and the empty rect of a horizontal sprite bar, both of
    // height 0; the second test stops a zero-height frame from passing as 0 >= 0.
    if (thumb.Height() >= frames_[7].h && frames_[7].h > 0) canvas->DrawImage(frame(7), thumb.top, thumb.left);
}
