// A server message offered to the panes as the network's event brings it. Free of any test
// framework: tests and benchmarks share it.
#pragma once

#include "app/Event.h"
#include "net/Packet.h"
#include "ui/core/PaneMan.h"

namespace testsupport {

// Whether a pane handled it. A packet no handler kept is let go of with the event.
inline bool DeliverPacket(PaneMan& panes, SPacket* packet) {
    Event event(EventKind::NetworkData);
    event.packet.reset(packet);
    const bool handled = panes.Route(&event);
    event.ReleaseOwned();
    return handled;
}

}  // namespace testsupport
