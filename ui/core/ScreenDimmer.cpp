/*
 * A pane registered over the whole screen that, given an action, calls it when a one-shot timer
 * fires and then closes itself; its flags decide which input stops here.
 */
#include "ui/core/ScreenDimmer.h"

#include "graphics/Screen.h"
#include "ui/core/PaneMan.h"

ScreenDimmer::ScreenDimmer(uint32_t level, uint32_t timeoutMs, FunctionObject* action, uint32_t flags)
    : level_(level), action_(action), flags_(flags) {
    const Screen* screen = Screen::Instance();
    Rect r;
    MakeRect(r, 0, 0, screen ? screen->GetWidth() : 800, screen ? screen->GetHeight() : 600);
    Register(&r, nullptr, nullptr, kLayer);
    // Without an action timeoutMs is ignored, and nothing here closes the pane.
    if (action_) {
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kTimeoutTimer, timeoutMs, 0, 0);
    }
}

ScreenDimmer::~ScreenDimmer() {
    // Once the timeout has run, action_ is empty and its one-shot timer is spent, so there is
    // nothing to kill.
    if (action_) {
        if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    }
}

void ScreenDimmer::OnTimer(uint32_t id, uint32_t, uint32_t) {
    if (id != kTimeoutTimer) return;
    // Ownership moves to a local first, so action_ is already empty during the call; the action is
    // freed before Close.
    if (std::unique_ptr<FunctionObject> action = std::move(action_)) action->Call(0);
    Close();
}

bool ScreenDimmer::OnMouseEvent(Event*) { return (flags_ & kSwallowMouse) != 0; }

bool ScreenDimmer::OnKeyEvent(Event*) { return (flags_ & kSwallowKeys) != 0; }
