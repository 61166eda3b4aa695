/*
 * Puts scrollable content inside a dialog in two ways. One control owns a single pane, hands
 * scroll calls straight to it and repeats its clicks to its own observers. The other keeps a list
 * of panes and moves them itself: a wheel turn or a request from the bar ends in ScrollTo, which
 * shifts the panes by the change in the bar's position. That position is the record of how far the
 * panes have been shifted, so while the list holds panes it must change through ScrollTo.
 */
#include "ui/controls/ScrollableControlPane.h"

#include <algorithm>

#include "app/Event.h"
#include "app/Message.h"
#include "ui/controls/ScrollPane.h"
#include "ui/controls/ScrollablePane.h"

DEFINE_CLASS_RECORD(ScrollableControlPane, ControlPane)
DEFINE_CLASS_RECORD(PaneScrollerControlPane, ControlPane)

ScrollableControlPane::ScrollableControlPane(const YPFObject* barImage, const Rect* rect)
    : ControlPane(rect), barImage_(*barImage) {
    focusable_ = 1;
}

ScrollableControlPane::~ScrollableControlPane() { SetPane(nullptr); }

void ScrollableControlPane::SetPane(ScrollablePane* pane) {
    // Setting the same pane again must stop here, or the code below would delete it and then go on
    // using it.
    if (pane == pane_) return;
    if (pane_) {
        pane_->Unregister();
        pane_->Detach(this, 0, 1);
        delete pane_;
        pane_ = nullptr;
    }
    if (!pane) return;
    Rect rect;
    GetParentRect(&rect);
    pane_ = pane;
    // The sprite goes in before the pane is placed, because the pane's layout takes its bar width
    // from it.
    pane_->SetBarImages(nullptr, &barImage_);
    pane_->SetPosition(&rect);
    pane_->Attach(this, 0, 1, 1);
    if (IsRegistered()) {
        // It covers the control exactly.
        const Rect own{0, 0, rect.Height(), rect.Width()};
        pane_->Register(&own, nullptr, this, GetLayer());
    }
}

void ScrollableControlPane::SetScrollMaximum(int16_t maximum, uint32_t horizontal) {
    if (pane_) pane_->SetScrollMaximum(maximum, horizontal);
}

void ScrollableControlPane::SetScrollPosition(int16_t position, uint32_t horizontal) {
    if (pane_) pane_->SetScrollPosition(position, horizontal);
}

int16_t ScrollableControlPane::GetScrollMaximum(uint32_t horizontal) const {
    return pane_ ? pane_->GetScrollMaximum(horizontal) : 0;
}

int16_t ScrollableControlPane::GetScrollPos(uint32_t horizontal) const {
    return pane_ ? pane_->GetScrollPos(horizontal) : 0;
}

void ScrollableControlPane::ScrollTo(int16_t position, uint32_t horizontal) {
    if (pane_) pane_->ScrollTo(position, horizontal);
}

void ScrollableControlPane::UpdateScrollBars() {
    if (pane_) pane_->UpdateScrollBars();
}

void ScrollableControlPane::OnNotify(SubjectObserver* subject, Message* message) {
    if (!pane_ || subject != pane_) return;
    if (message->code != kClicked && message->code != kLeftDown) return;
    message->AddPointer(u"Control", static_cast<ControlPane*>(this));
    Notify(message);
}

int32_t ScrollableControlPane::GetLastPart() const { return LastPartWhileEnabled(0); }

void ScrollableControlPane::SetRect(const Rect* rect) {
    ControlPane::SetRect(rect);
    if (pane_) pane_->SetRect(rect);
}

void ScrollableControlPane::Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) {
    ControlPane::Register(rectInParent, sibling, parent, layer);
    // The pane needs a registered parent, so it is left alone when the control did not register.
    // Its rect is counted from the control's corner, and SetRect lays out the bars before the pane
    // registers them.
    if (!pane_ || !IsRegistered()) return;
    const Rect own{0, 0, GetRect().Height(), GetRect().Width()};
    pane_->SetRect(&own);
    pane_->Register(&own, nullptr, this, GetLayer());
}

void ScrollableControlPane::Unregister() {
    if (pane_) pane_->Unregister();
    ControlPane::Unregister();
}

PaneScrollerControlPane::PaneScrollerControlPane(const YPFObject* barImage, const Rect* rect)
    : ControlPane(rect), bar_(new ScrollPane(0)) {
    focusable_ = 1;
    bar_->Attach(this, 0, 1, 1);
    bar_->SetImage(barImage);
    // Along the right edge, 16 pixels wide whatever the sprite's width.
    const Rect& own = GetRect();
    // Rect takes top, left, bottom, right: a control 200 wide and 300 high gives 0, 184, 300, 200.
    const Rect at{0, own.Width() - kBarWidth, own.Height(), own.Width()};
    bar_->SetPosition(&at);
}

PaneScrollerControlPane::~PaneScrollerControlPane() {
    // Panes still in the list are deleted here; those dropped by RemoveAllPanes are left to the
    // caller.
    for (Pane* pane : panes_) delete pane;
    panes_.clear();
    bar_->Detach(this, 0, 1);
    delete bar_;
}

Pane* PaneScrollerControlPane::GetPane(int32_t index) const {
    return index >= 0 && index < GetPaneCount() ? panes_[static_cast<size_t>(index)] : nullptr;
}

int32_t PaneScrollerControlPane::GetScrollBarWidth() const { return bar_->GetRect().Width(); }

int32_t PaneScrollerControlPane::GetPaneWidth() const { return GetRect().Width() - GetScrollBarWidth(); }

void PaneScrollerControlPane::AddPane(Pane* pane) {
    Rect r = pane->GetRect();
    const int32_t height = r.Height();
    contentHeight_ += height + (panes_.empty() ? 0 : spacing_);
    const int32_t visible = GetRect().Height();
    // Content more than 30000 pixels higher than the view cannot be reached.
    const int32_t overflow = std::clamp(contentHeight_ - visible, 0, static_cast<int32_t>(ScrollPane::kMaxRange));
    bar_->SetMaximum(static_cast<int16_t>(overflow));
    if (!panes_.empty()) {
        // The last pane's rect already includes the scrolling done so far, so the new pane lines
        // up below it in a scrolled view too.
        Rect last;
        panes_.back()->GetParentRect(&last);
        Rect::Offset(r, 0, last.bottom + spacing_);
    }
    if (IsRegistered()) {
        pane->Register(&r, nullptr, this, GetLayer());
    } else {
        pane->SetPosition(&r);
    }
    panes_.push_back(pane);
    const int32_t maximum = bar_->GetMaximum();
    // A pane that fits is shown whole at the bottom of the view, a taller one from its top. Take a
    // view of 100, a first pane of 80 and spacing 4. A second pane of 50 makes the content 134
    // high and scrolls to 34; one of 150 gives a maximum of 134 and scrolls to 134 - 150 + 100 =
    // 84, just where it starts.
    if (maximum > 0) ScrollTo(height <= visible ? maximum : maximum - height + visible);
}

void PaneScrollerControlPane::RemoveAllPanes() {
    panes_.clear();
    bar_->SetPosition(int16_t{0});
    bar_->SetMaximum(0);
    contentHeight_ = 0;
}

void PaneScrollerControlPane::ScrollTo(int32_t position) {
    // The old position must be read before the bar moves. Going from 20 to 50 gives 30, so a pane
    // with its top at 10 ends at -20.
    const int32_t delta = position - bar_->GetPosition();
    bar_->SetPosition(static_cast<int16_t>(position));
    for (Pane* pane : panes_) {
        Rect r;
        pane->GetParentRect(&r);
        Rect::Offset(r, 0, -delta);
        pane->SetPosition(&r);
    }
}

void PaneScrollerControlPane::OnNotify(SubjectObserver* subject, Message* message) {
    if (subject != bar_) return;
    if (message->code == ScrollPane::kPageSize) {
        message->AddInt32(u"Result", GetRect().Height());
    } else if (message->code == ScrollPane::kScroll) {
        int32_t position = 0;
        if (message->GetInt32(u"NewValue", &position)) ScrollTo(position);
    }
}

void PaneScrollerControlPane::Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) {
    ControlPane::Register(rectInParent, sibling, parent, layer);
    if (!IsRegistered()) return;
    Rect r;
    bar_->GetParentRect(&r);
    bar_->Register(&r, nullptr, this, GetLayer());
    // Panes added before the scroller was shown are registered now, below the bar.
    for (Pane* pane : panes_) {
        pane->GetParentRect(&r);
        pane->Register(&r, nullptr, this, GetLayer());
    }
}

void PaneScrollerControlPane::Unregister() {
    bar_->Unregister();
    // Panes in the list are used here, so one deleted elsewhere must have left the list first.
    for (Pane* pane : panes_) pane->Unregister();
    ControlPane::Unregister();
}

bool PaneScrollerControlPane::OnMouseEvent(Event* event) {
    if (event->kind == EventKind::Wheel) {
        // ScrollTo sets no limit, so the clamp is here: at position 5, 8 steps give 0. The wheel
        // counts as handled even when the view cannot move further.
        ScrollTo(std::clamp<int32_t>(bar_->GetPosition() - event->wheelSteps, 0, bar_->GetMaximum()));
        return true;
    }
    return ControlPane::OnMouseEvent(event);
}
