// The UI framework sits above the application frame. The frame reaches the pane manager (its
// frame tick and its event routing) through this link, which the pane manager implements.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "app/Link.h"

class Event;

// Who asked for a frame, one bit each: the trace names the askers of every drawn frame that
// showed nothing new (UITrace "same ..."), so a request that changes nothing can be found.
enum class FrameAsker : uint32_t {
    Other = 1u << 0,
    Message = 1u << 1,    // a window or server message was handled
    Input = 1u << 2,      // an event routed to the panes: the pointer, a key
    Packet = 1u << 3,     // a server message routed to the panes
    Timer = 1u << 4,      // a timer of a receiver that does not ask for its own frames
    Animation = 1u << 5,  // an animation's step to another picture
    Glide = 1u << 6,      // a character between two tiles
    View = 1u << 7,       // the world's view sliding or shaking
    Effect = 1u << 8,     // an effect placed, stepped or ended
    Pointer = 1u << 9,    // the cursor's picture or place, a hover, a control pressed
    Panes = 1u << 10,     // a pane registered, removed, raised, shown or hidden
    Image = 1u << 11,     // an image finished loading
    Video = 1u << 12,
    Scheduled = 1u << 13, // a frame asked for at a later time came due
    Screen = 1u << 14,    // the window needs its picture again
    Target = 1u << 15,    // the object pointed at or targeted
};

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
    static void RequestFrame(FrameAsker asker = FrameAsker::Other);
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
    // Takes the askers (FrameAsker bits) of the requests since the last take.
    static uint32_t TakeFrameAskers() { return askers_.exchange(0, std::memory_order_relaxed); }
    // Puts back a request that was taken but not drawn, with its askers.
    static void KeepFrameRequest(uint32_t askers) {
        askers_.fetch_or(askers, std::memory_order_relaxed);
        RequestFrame(FrameAsker::Other);
    }
    // The askers' names, for the trace: "input timer".
    static std::string DescribeAskers(uint32_t askers);
    static bool IsFrameRequested() { return frameRequested_.load(); }

private:
    // The first frame of a run is always drawn.
    static inline std::atomic<bool> frameRequested_{true};
    static inline std::atomic<uint32_t> askers_{0};
};
