#include "app/PaneManLink.h"

#include "platform/Window.h"

void PaneManLink::RequestFrame() {
    if (!frameRequested_.exchange(true)) platform::WakeMessageWait();
}
