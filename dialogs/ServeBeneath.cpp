/*
 * Replays a copy of the event, its point replaced by the screen point, between pushing and
 * removing the dialog as modal; without a pane manager or a dialog nothing happens.
 */
#include "dialogs/ServeBeneath.h"

#include "app/Event.h"
#include "ui/core/PaneMan.h"

void ServeBeneath(Pane* dialog, const Event& event, int32_t y, int32_t x, bool& serving) {
    PaneMan* panes = PaneMan::Instance();
    if (!panes || !dialog) return;
    Event screen(event.kind);
    screen.x = x;
    screen.y = y;
    screen.key = event.key;
    screen.value = event.value;
    screen.modifiers = event.modifiers;
    serving = true;
    panes->PushModal(dialog);
    panes->HandleEvent(&screen);
    panes->RemoveModal(dialog);
    serving = false;
}
