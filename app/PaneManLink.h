// The UI framework sits above the application frame. The frame reaches the pane manager (its
// frame tick and its event routing) through this link, which the pane manager implements.
#pragma once

#include <atomic>
#include <cstdint>

#include "app/Link.h"

class Event;

// The pane manager of this run installs itself for its life (Installed: null before and after).
class PaneManLink : public Link<PaneManLink> {
public:

    virtual void Tick() = 0;
    // Milliseconds from the tick's clock until Tick has work (the next frame or the earliest
    // timer); 0 when due or unknown. The main loop sleeps through the waits that end before it.
    virtual uint32_t UntilDue() const { return 0; }
    virtual void HandleEvent(Event* event) = 0;

    // A frame is drawn only when something may look different since the last one. Whatever
    // changes the picture outside an event or a timer asks for it: from any thread (an image
    // that finished loading). The first request since the last frame ends the main loop's wait.
    static void RequestFrame();
    // The first frame due ms from now or later is drawn (an animation's next picture), or the
    // next one without a pane manager; main thread.
    static void RequestFrameAfter(uint32_t ms) {
        if (PaneManLink* panes = Installed()) {
            panes->ScheduleFrame(ms);
        } else {
            RequestFrame();
        }
    }

protected:
    PaneManLink() { Install(this); }
    virtual ~PaneManLink() = default;
    virtual void ScheduleFrame(uint32_t ms) {
        (void)ms;
        RequestFrame();
    }
    // Takes the request: true when one was made since the last take.
    static bool TakeFrameRequest() { return frameRequested_.exchange(false); }
    static bool IsFrameRequested() { return frameRequested_.load(); }

private:
    // The first frame of a run is always drawn.
    static inline std::atomic<bool> frameRequested_{true};
};
