/*
 * Registers a one-by-one pane and names it to the pane manager as the targeting pane; the left
 * press closes it and then clears that entry.
 */
#include "ui/core/TargetingPane.h"

#include "app/Event.h"
#include "ui/core/PaneMan.h"

TargetingPane::TargetingPane() {
    Rect r;
    Register(&MakeRect(r, 0, 0, 1, 1), nullptr, nullptr, kLayer);
    SetFocus(0);
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTargetingPane(this);
}

bool TargetingPane::OnMouseEvent(Event* event) {
    if (event->kind == EventKind::LeftButtonDown) {
        SetFocus(-1);
        End();
    }
    return true;
}

void TargetingPane::End() {
    Close();
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTargetingPane(nullptr);
}
