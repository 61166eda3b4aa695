/*
 * Tells a click from a pull on one button. A press notes its point and takes the focus, moves
 * while captured are measured against that point, and a release over the button counts as a click.
 * A pull past the slack creates the dragged pane; its end comes back through OnNotify, which puts
 * the button to rest.
 */
#include "dialogs/items/DragMoneyControl.h"

#include <cstdlib>

#include "app/Event.h"
#include "app/EventMan.h"
#include "app/Message.h"
#include "ui/core/DraggedPane.h"
#include "ui/core/PaneMan.h"

DEFINE_CLASS_RECORD(DragMoneyControl, ButtonControlPane)

namespace {

const YPFObject& MoneyButtonImage() {
    // Built on the first call and kept, so the pointer handed to the base constructor stays valid.
    static const YPFObject image(DragMoneyControl::kImageSlot, DragMoneyControl::kImageEntry, 0);
    return image;
}

}  // namespace

DragMoneyControl::DragMoneyControl(const Rect* rect) : ButtonControlPane(&MoneyButtonImage(), rect) {}

DragMoneyControl::~DragMoneyControl() {
    StopResend();
    dragged_.Release(this);
}

// The timer is keyed by this object's address, the same key the press uses, so it has to be
// removed before the object goes.
void DragMoneyControl::StopResend() {
    if (EventMan* events = EventMan::Instance()) events->RemoveHoverTimer(reinterpret_cast<uintptr_t>(this));
}

bool DragMoneyControl::OnMouseEvent(Event* event) {
    const bool over = HitTest(event->y, event->x) == 0;
    const bool captured = IsCaptured();
    switch (event->kind) {
    case EventKind::LeftButtonDown:
    case EventKind::LeftButtonDoubleClick:
        if (!over) return false;
        SetPressed(0);
        pressPoint_ = Point{event->y, event->x};
        SetFocus(0);
        if (EventMan* events = EventMan::Instance())
            events->AddHoverTimer(reinterpret_cast<uintptr_t>(this), kResendMs);
        return true;
    case EventKind::MouseMove:
        if (captured) {
            SetPressed(over ? 0 : -1);
            // The slack counts per axis and is exclusive: pressed at x 12, the pointer at x 32 is
            // 20 away and starts nothing, at x 33 it starts the drag.
            if (std::abs(event->y - pressPoint_.y) > kDragSlack || std::abs(event->x - pressPoint_.x) > kDragSlack) {
                Point origin;
                if (PaneMan* panes = PaneMan::Instance()) panes->GetAbsolutePosition(&origin, this);
                // Event positions are relative to the button; the dragged pane is placed in screen
                // positions.
                const Point mouse{origin.y + event->y, origin.x + event->x};
                const Rect place = CentredDragRect(mouse, GetRect().Height(), GetRect().Width());
                const YPFObject money(kDraggedSlot, kDraggedEntry, kDraggedObject);
                // The dragged pane takes the capture from here on.
                dragged_.Watch(new MoneyDraggedPane(&money, 0, &place, mouse.y, mouse.x), this);
            }
            return true;
        }
        if (!over) return false;
        HoverPart(0, GetToolTipText());
        return true;
    case EventKind::LeftButtonUp:
        if (!captured) return false;
        SetFocus(-1);
        if (over) {
            SetPressed(-1);
            NotifyClick(0);
            StopResend();
        }
        return true;
    default:
        return ButtonControlPane::OnMouseEvent(event);
    }
}

void DragMoneyControl::OnNotify(SubjectObserver* subject, Message* message) {
    if (dragged_.Ended(subject, message, this)) {
        StopResend();
        SetPressed(-1);
        if (IsCaptured()) SetFocus(-1);
        return;
    }
    ButtonControlPane::OnNotify(subject, message);
}
