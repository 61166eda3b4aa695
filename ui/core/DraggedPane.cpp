/*
 * Carries a thing under the mouse during a drag and lets others learn how it ends. The constructor
 * registers the pane, takes the focus and makes it the manager's drag pane; OnMouseEvent then
 * moves it until the left release, which gives up the focus and calls EndDrag. DraggedPaneWatch
 * serves the control that started the drag: it attaches an observer for the drop and the removal
 * and forgets the pane at the first of the two.
 */
#include "ui/core/DraggedPane.h"

#include "app/Event.h"
#include "app/Message.h"
#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "ui/core/PaneMan.h"

DEFINE_CLASS_RECORD(DraggedPane, Pane)
DEFINE_CLASS_RECORD(YPFFrameDraggedPane, DraggedPane)
DEFINE_CLASS_RECORD(MoneyDraggedPane, YPFFrameDraggedPane)
DEFINE_CLASS_RECORD(DraggedListCell, YPFFrameDraggedPane)

DraggedPane::DraggedPane(const Rect* screenRect, int32_t mouseY, int32_t mouseX)
    : grab_{mouseY - screenRect->top, mouseX - screenRect->left} {
    Register(screenRect, nullptr, nullptr, kLayer);
    SetFocus(0);
    if (PaneMan* panes = PaneMan::Instance()) panes->SetDragPane(this);
}

DraggedPane::~DraggedPane() {
    // By now the derived parts are destroyed, so an observer that hears kRemoved may use the
    // subject only as a DraggedPane, not as a DraggedListCell, for example.
    Message removed(kRemoved);
    Notify(&removed);
}

void DraggedPane::EndDrag() {
    Close();
    if (PaneMan* panes = PaneMan::Instance()) {
        panes->SetDragPane(nullptr);
        panes->SetDropTarget(nullptr, -1);
    }
}

bool DraggedPane::OnMouseEvent(Event* event) {
    if (event->kind == EventKind::MouseMove) {
        // The event is in the pane's own coordinates (it holds the focus): keep the grabbed
        // point under the mouse.
        Rect r;
        GetParentRect(&r);
        // The offset is how far the mouse has left the grabbed point: with grab_.y 5 and an event
        // at y 7 the pane moves down by 2, and the mouse is at 5 again.
        Rect::Offset(r, event->x - grab_.x, event->y - grab_.y);
        SetPosition(&r);
    } else if (event->kind == EventKind::LeftButtonUp) {
        SetFocus(-1);
        EndDrag();
    }
    return true;
}

YPFFrameDraggedPane::YPFFrameDraggedPane(const YPFObject* image, uint16_t frame, const Rect* screenRect,
                                         int32_t mouseY, int32_t mouseX)
    : DraggedPane(screenRect, mouseY, mouseX), image_(*image), frame_(frame) {}

void YPFFrameDraggedPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    ImageLib* images = ImageLib::Instance();
    if (!canvas || !images) return;
    canvas->SetDrawMode(0);
    images->DrawFrame(image_, frame_, top, left);
}

DraggedListCell::DraggedListCell(int32_t sourceId, int32_t index, const YPFObject* image, uint16_t frame,
                                 const Rect* screenRect, int32_t mouseY, int32_t mouseX)
    : YPFFrameDraggedPane(image, frame, screenRect, mouseY, mouseX), sourceId_(sourceId), index_(index) {}

Rect CentredDragRect(Point mouse, int32_t height, int32_t width) {
    // The far edges are counted from top and left, so odd sizes are kept: height 33 at y 100 gives
    // 84 to 117.
    const int32_t top = mouse.y - height / 2, left = mouse.x - width / 2;
    return Rect{top, left, top + height, left + width};
}

void DraggedPaneWatch::Watch(DraggedPane* pane, SubjectObserver* observer) {
    // The earlier pane is let go of first; otherwise the observer would stay attached to it while
    // Ended no longer knew it. The new pane must not be null.
    Release(observer);
    pane_ = pane;
    pane_->Attach(observer, DraggedPane::kDropped);
    pane_->Attach(observer, DraggedPane::kRemoved);
}

bool DraggedPaneWatch::Ended(const SubjectObserver* subject, const Message* message, SubjectObserver* observer) {
    if (!pane_ || subject != pane_ || (message->code != DraggedPane::kDropped && message->code != DraggedPane::kRemoved))
        return false;
    // Letting go at the drop means that the same pane's later kRemoved is not reported as a second
    // end.
    Release(observer);
    return true;
}

void DraggedPaneWatch::Release(SubjectObserver* observer) {
    if (!pane_) return;
    pane_->Detach(observer, DraggedPane::kDropped);
    pane_->Detach(observer, DraggedPane::kRemoved);
    pane_ = nullptr;
}
