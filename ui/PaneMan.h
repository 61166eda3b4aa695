// The pane manager: the panes in their layers, event routing, timers and the frame tick.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "app/LObject.h"
#include "app/PaneManLink.h"
#include "app/Singleton.h"
#include "app/TimerHeap.h"
#include "app/TimerReceiver.h"

class Canvas;

class PaneMan : public TimerReceiver, public Singleton<PaneMan>, public LObject, public PaneManLink {
public:
    DECLARE_CLASS_RECORD()

    static constexpr uint32_t kFrameInterval = 16;
    // Housekeeping runs on every 61st due frame.
    static constexpr int kHousekeepingFrames = 60;

    PaneMan();
    ~PaneMan() override;

    void Tick() override;
    uint32_t UntilDue() const override;
    void HandleEvent(Event* event) override;

    // One-shot timers, fired by the frame tick in due order: due = clock + delay.
    void SetTimer(TimerReceiver* receiver, uint32_t id, uint32_t delayMs, uint32_t a, uint32_t b) {
        timers_.SetTimer(receiver, id, delayMs, a, b);
    }
    void SetTimerAt(TimerReceiver* receiver, uint32_t id, uint32_t due, uint32_t a, uint32_t b) {
        timers_.SetTimerAt(receiver, id, due, a, b);
    }
    // Removes the receiver's timers of that id (any for -1) whose a and b match where asked.
    void KillTimer(TimerReceiver* receiver, int32_t id, bool matchA, uint32_t a, bool matchB, uint32_t b) {
        timers_.KillTimer(receiver, id, matchA, a, matchB, b);
    }
    // Due time of the earliest timer, 0xFFFFFFFF when there is none.
    uint32_t GetNextTimerDue() const { return timers_.GetNextDue(); }
    // The clock of the tick and the timers: the application's elapsed time unless a test
    // installs its own.
    void SetClock(std::function<uint32_t()> clock);
    uint32_t Now() const { return timers_.Now(); }

    // The pane manager's own timers (the tooltip's).
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;

    // Takes a pane that is not yet in a layer; the manager deletes it.
    void Adopt(LObject* pane) { panes_.push_back(pane); }

    // Draws into the screen canvas between BeginFrame and Present, where the layers draw; for
    // programs that draw without panes.
    using LayerDrawer = std::function<void(Canvas& screen)>;
    void SetLayerDrawer(LayerDrawer drawer) { layerDrawer_ = std::move(drawer); }

private:
    void Housekeeping();
    void DrawAndPresent();

    TimerHeap timers_;
    std::vector<LObject*> panes_;
    LayerDrawer layerDrawer_;
    uint32_t nextFrame_ = 0;
    int frameCounter_ = 0;
};
