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
