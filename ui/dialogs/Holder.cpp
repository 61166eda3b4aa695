/*
 * Draws a frame image and ties a modal pane's place on the modal list to its registration: on
 * after it joins the tree, off before it leaves.
 */
#include "ui/dialogs/Holder.h"

#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "ui/core/PaneMan.h"

DEFINE_CLASS_RECORD(Holder, Pane)

Holder::Holder(uint32_t modal) : modal_(modal) {}

Holder::~Holder() {
    // Covers deletion while still registered, so that the modal list keeps no pointer to a dead
    // pane; the manager itself may already be gone.
    if (modal_) {
        if (PaneMan* panes = PaneMan::Instance()) panes->RemoveModal(this);
    }
}

void Holder::Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) {
    Pane::Register(rectInParent, sibling, parent, layer);
    if (modal_) {
        if (PaneMan* panes = PaneMan::Instance()) panes->PushModal(this);
    }
}

void Holder::Unregister() {
    if (modal_) {
        if (PaneMan* panes = PaneMan::Instance()) panes->RemoveModal(this);
    }
    Pane::Unregister();
}

bool Holder::OnMouseEvent(Event*) {
    SetHover(-1);
    HideToolTip();
    return false;
}

void Holder::Draw(int32_t top, int32_t left) {
    ImageLib* images = ImageLib::Instance();
    if (!images) return;
    if (Canvas* canvas = Canvas::GetCurrent()) canvas->SetDrawMode(DrawMode::Normal);
    images->DrawFrame(image_, 0, top, left);
}
