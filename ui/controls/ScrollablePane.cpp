/*
 * Keeps a content, its two bars and the view rect in step. A bar's request arrives in OnNotify and
 * goes to SetScrollPos, which moves the bar and has MoveView shift the view rect by the pixels the
 * content reports. Changes in the content run the other way: UpdateScrollBars asks it for range
 * and position and corrects the bars. Both paths end in UpdateViewRect, which places the content
 * from its own answers, so a subclass must keep its position, size and pixel answers consistent.
 * As an axis argument, 0 is vertical and 1 horizontal.
 */
#include "ui/controls/ScrollablePane.h"

#include <algorithm>

#include "app/Event.h"
#include "app/Message.h"
#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "ui/controls/ScrollPane.h"

namespace {

int16_t LimitToRange(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, 0, ScrollPane::kMaxRange)); }

// One axis of the view: where the content starts, given the area's extent along the axis.
void PlaceAxis(int32_t areaStart, int32_t areaEnd, int32_t size, int32_t scrolledPixels, int32_t* start,
               int32_t* end) {
    // For an area from 0 to 100: a content of 60 fits and starts at 0, whatever was scrolled. One
    // of 300 scrolled by 50 starts at -50 and ends at 250. If it shrinks to 120, starting at -50
    // would end it at 70 and leave a gap, so it starts at -20 instead.
    if (size <= areaEnd - areaStart) {
        *start = areaStart;
    } else if (areaStart - scrolledPixels + size >= areaEnd) {
        *start = areaStart - scrolledPixels;
    } else {
        // Scrolled past what is left of a content that shrank: its end meets the area's end.
        *start = areaEnd - size;
    }
    *end = *start + size;
}

}  // namespace

ScrollablePane::ScrollablePane(uint32_t hasHorizontal, uint32_t hasVertical)
    : hasHorizontal_(hasHorizontal),
      hasVertical_(hasVertical),
      horizontalBar_(new ScrollPane(1)),
      verticalBar_(new ScrollPane(0)) {
    horizontalBar_->Attach(this, 0, 1, 1);
    verticalBar_->Attach(this, 0, 1, 1);
}

ScrollablePane::~ScrollablePane() {
    for (ScrollPane* bar : {horizontalBar_, verticalBar_}) {
        bar->Detach(this, 0, 1);
        delete bar;
    }
}

bool ScrollablePane::OnContentMouse(Event*) { return false; }
bool ScrollablePane::OnContentKey(Event*) { return false; }
bool ScrollablePane::OnContentIme(Event*) { return false; }
bool ScrollablePane::OnContentDrag(Event*) { return false; }
void ScrollablePane::DrawContent(int32_t, int32_t) {}
int16_t ScrollablePane::GetPageSize(uint32_t) { return 1; }
int16_t ScrollablePane::GetScrollRange(uint32_t) { return 0; }
int16_t ScrollablePane::GetScrollPosFromContent(uint32_t) { return 0; }
int16_t ScrollablePane::PosToPixels(uint32_t, int16_t) { return 0; }
void ScrollablePane::GetContentSize(Extent* out) { *out = Extent{}; }
void ScrollablePane::GetScrollDelta(Point* out, uint32_t, int16_t, int16_t) { *out = Point{}; }

int32_t ScrollablePane::GetBarWidth(const YPFObject* image) {
    Rect box;
    ImageLib* images = ImageLib::Instance();
    if (image && images) images->GetFrameRect(*image, 0, box);
    return box.Width();
}

void ScrollablePane::SetBarImages(const YPFObject* horizontal, const YPFObject* vertical) {
    horizontalBar_->SetImage(horizontal);
    // The new width takes effect at the next SetRect; nothing is laid out again here.
    barWidth_ = GetBarWidth(vertical);
    verticalBar_->SetImage(vertical);
}

void ScrollablePane::SetScrollMaximum(int16_t maximum, uint32_t horizontal) { GetBar(horizontal)->SetMaximum(maximum); }

void ScrollablePane::SetScrollPosition(int16_t position, uint32_t horizontal) {
    // The view stays where it is, and the next UpdateScrollBars sets the bar back to the position
    // the content reports.
    GetBar(horizontal)->SetPosition(position);
}

int16_t ScrollablePane::GetScrollMaximum(uint32_t horizontal) const { return GetBar(horizontal)->GetMaximum(); }

int16_t ScrollablePane::GetScrollPos(uint32_t horizontal) const { return GetBar(horizontal)->GetPosition(); }

void ScrollablePane::ScrollTo(int16_t position, uint32_t horizontal) { GetBar(horizontal)->RequestPosition(position); }

void ScrollablePane::MoveView(uint32_t horizontal, int16_t oldPosition, int16_t newPosition) {
    Point delta;
    // The view rect is shifted first because a content may read its position off it, and
    // UpdateViewRect then asks for that position. With rows 20 high, going from 3 to 5 gives -40:
    // the top moves from -60 to -100, which the content reports as position 5 and UpdateViewRect
    // confirms or pulls back at the content's end.
    GetScrollDelta(&delta, horizontal, oldPosition, newPosition);
    Rect::Offset(viewRect_, delta.x, delta.y);
    UpdateViewRect();
}

void ScrollablePane::SetScrollPos(uint32_t horizontal, int16_t oldPosition, int16_t newPosition) {
    ScrollPane* bar = GetBar(horizontal);
    // The cap comes first so that bar and view get the same number. oldPosition must be where the
    // view stands now, since the move is computed from the difference.
    if (newPosition >= bar->GetMaximum()) newPosition = bar->GetMaximum();
    bar->SetPosition(newPosition);
    MoveView(horizontal, oldPosition, newPosition);
}

void ScrollablePane::UpdateViewRect() {
    Extent size;
    GetContentSize(&size);
    PlaceAxis(contentArea_.top, contentArea_.bottom, size.height, PosToPixels(0, GetScrollPosFromContent(0)),
              &viewRect_.top, &viewRect_.bottom);
    PlaceAxis(contentArea_.left, contentArea_.right, size.width, PosToPixels(1, GetScrollPosFromContent(1)),
              &viewRect_.left, &viewRect_.right);
}

void ScrollablePane::UpdateScrollBars() {
    // Ranges come before positions, and the view is placed again in between, because a shrunken
    // content can change its own position. Take rows 20 high in an area of 100, scrolled to row
    // 10, when the list drops to 12 rows: the range becomes 7, the view is pulled back from -200
    // to -140, and a content that reads its position off the view now reports 7 for the bar.
    for (uint32_t horizontal : {1u, 0u}) {
        const int16_t range = LimitToRange(GetScrollRange(horizontal));
        if (range != GetBar(horizontal)->GetMaximum()) GetBar(horizontal)->SetMaximum(range);
        UpdateViewRect();
    }
    for (uint32_t horizontal : {1u, 0u}) {
        const int16_t position = LimitToRange(GetScrollPosFromContent(horizontal));
        if (position != GetBar(horizontal)->GetPosition()) GetBar(horizontal)->SetPosition(position);
        UpdateViewRect();
    }
}

void ScrollablePane::OnNotify(SubjectObserver* subject, Message* message) {
    if (subject != horizontalBar_ && subject != verticalBar_) return;
    int32_t horizontal = 0;
    message->GetInt32(u"IsHoriz", &horizontal);
    switch (message->code) {
    case ScrollPane::kLeftDown:
        Notify(message);
        break;
    case ScrollPane::kPageSize:
        message->AddInt32(u"Result", GetPageSize(horizontal != 0));
        break;
    case ScrollPane::kScroll: {
        int32_t oldPosition = 0;
        int32_t newPosition = 0;
        message->GetInt32(u"OldValue", &oldPosition);
        message->GetInt32(u"NewValue", &newPosition);
        SetScrollPos(horizontal != 0, static_cast<int16_t>(oldPosition), static_cast<int16_t>(newPosition));
        break;
    }
    default:
        break;
    }
}

int32_t ScrollablePane::GetLastPart() const { return kContentPart; }

void ScrollablePane::GetPartRect(int32_t part, Rect* out) const { *out = part == kContentPart ? contentArea_ : Rect{}; }

void ScrollablePane::SetRect(const Rect* rect) {
    const Rect& r = *rect;
    // The content area is in the pane's own coordinates, so it starts at 0, 0: a pane 200 high and
    // 300 wide with just a vertical bar of 16 keeps 200 by 284.
    Rect area{0, 0, r.Height(), r.Width()};
    if (hasHorizontal_) {
        const Rect bar{r.bottom - kHorizontalBarHeight, r.left, r.bottom, r.right - (hasVertical_ ? barWidth_ : 0)};
        horizontalBar_->SetPosition(&bar);
        area.bottom -= kHorizontalBarHeight;
    }
    if (hasVertical_) {
        const Rect bar{r.top, r.right - barWidth_, r.bottom - (hasHorizontal_ ? barWidth_ : 0), r.right};
        verticalBar_->SetPosition(&bar);
        area.right -= barWidth_;
    }
    Pane::SetRect(rect);
    // The area must be stored before the view is placed in it; the bars come last because their
    // range may depend on both.
    contentArea_ = area;
    UpdateViewRect();
    UpdateScrollBars();
}

void ScrollablePane::Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) {
    Pane::Register(rectInParent, sibling, parent, layer);
    if (!IsRegistered()) return;
    for (auto [present, bar] : {std::pair{hasHorizontal_, horizontalBar_}, std::pair{hasVertical_, verticalBar_}}) {
        if (!present) continue;
        Rect r;
        bar->GetParentRect(&r);
        bar->Register(&r, nullptr, this, GetLayer());
    }
}

void ScrollablePane::Unregister() {
    if (hasHorizontal_) horizontalBar_->Unregister();
    if (hasVertical_) verticalBar_->Unregister();
    Pane::Unregister();
}

bool ScrollablePane::OnMouseEvent(Event* event) {
    // The focus is read before the content sees the event, so a release still reports the click if
    // the content gives up the focus meanwhile. Without focus (-1), events outside the content
    // area are refused. With it they pass, so the content can receive positions below 0 or beyond
    // its area.
    const int32_t focus = GetFocusPart();
    if (focus == -1 && !Rect::Contains(event->y, event->x, contentArea_)) return false;
    const bool press = event->kind == EventKind::LeftButtonDown || event->kind == EventKind::LeftButtonDoubleClick;
    if (press && HitTest(event->y, event->x) == kContentPart) {
        Message pressed(ScrollPane::kLeftDown);
        Notify(&pressed);
    }
    // The caller goes on using the event, so the shift is undone right after the content has seen
    // it.
    event->y -= contentArea_.top;
    event->x -= contentArea_.left;
    bool handled = OnContentMouse(event);
    event->y += contentArea_.top;
    event->x += contentArea_.left;
    if (event->kind == EventKind::LeftButtonUp && focus != -1) {
        Message clicked(kClicked);
        clicked.AddInt32(u"Part", kContentPart);
        Notify(&clicked);
    }
    // Without focus, a right press is reported as not handled even if the content took it.
    if (event->kind == EventKind::RightButtonDown && focus == -1) handled = false;
    if (event->kind == EventKind::Wheel && focus == -1 && hasVertical_) {
        // The content has already seen the wheel, but the view scrolls whatever it answered.
        // Positive steps go towards the start: at position 2, 3 steps give 0.
        const int16_t old = verticalBar_->GetPosition();
        const auto wanted = static_cast<int16_t>(std::clamp<int32_t>(old - event->wheelSteps, 0, verticalBar_->GetMaximum()));
        verticalBar_->SetPosition(wanted);
        MoveView(0, old, wanted);
        handled = true;
    }
    return handled;
}

bool ScrollablePane::OnKeyEvent(Event* event) { return OnContentKey(event); }

bool ScrollablePane::OnImeEvent(Event* event) { return OnContentIme(event); }

bool ScrollablePane::OnPacketEvent(Event*) { return false; }

bool ScrollablePane::OnDragEvent(Event* event) {
    event->y -= contentArea_.top;
    event->x -= contentArea_.left;
    const bool handled = OnContentDrag(event);
    // The base class gets the event when the content declines it, so the pane's coordinates must
    // be back by then.
    event->y += contentArea_.top;
    event->x += contentArea_.left;
    // A content that does not answer leaves no drop target behind it.
    return handled || Pane::OnDragEvent(event);
}

void ScrollablePane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    Rect area = contentArea_;
    // The area moves from pane to screen coordinates for clipping. The previous clip is put back
    // at the end, or later drawing would be cut to this area.
    Rect::Offset(area, left, top);
    Rect previous;
    canvas->IntersectClipRect(&area, &previous);
    DrawContent(top, left);
    canvas->SetClipRect(&previous, nullptr);
}
