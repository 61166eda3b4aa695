// The UI framework sits above the application frame. The frame reaches the pane manager (its
// frame tick and its event routing) through this link, which the pane manager implements.
#pragma once

#include <cstdint>

#include "app/Link.h"

class Event;

// The pane manager of this run installs itself for its life (Get: null before and after).
class PaneManLink : public Link<PaneManLink> {
public:

    virtual void Tick() = 0;
    // Milliseconds from the tick's clock until Tick has work (the next frame or the earliest
    // timer); 0 when due or unknown. The main loop sleeps through the waits that end before it.
    virtual uint32_t UntilDue() const { return 0; }
    virtual void HandleEvent(Event* event) = 0;

protected:
    PaneManLink() { Install(this); }
    virtual ~PaneManLink() { Uninstall(this); }
};
