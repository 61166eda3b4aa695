#include "app/PaneManLink.h"

#include "platform/Window.h"

void PaneManLink::RequestFrame() {
    // The main loop itself asks while it handles messages or ticks; its next wait already counts
    // the request (UntilDue), so only another thread's request has a wait to end.
    if (!frameRequested_.exchange(true) && !platform::OnMessageWaitThread()) platform::WakeMessageWait();
}
