// The pane manager: the six layers of panes, the frame tick, the timers, event routing (focus,
// capture, modality, dragging, targeting), the IME state and the tooltip.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "app/Color.h"
#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/PaneManLink.h"
#include "app/Singleton.h"
#include "app/TimerHeap.h"
#include "app/TimerReceiver.h"
#include "ui/core/Layer.h"

class Event;
class Pane;
class Screen;

class PaneMan : public TimerReceiver, public Singleton<PaneMan>, public LObject, public PaneManLink {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayerCount = 6;
    static constexpr uint32_t kFrameInterval = 16;
    // Housekeeping runs on every 61st due frame.
    static constexpr int kHousekeepingFrames = 60;
    // How many frames ahead a moving picture's next change is looked for; one further away
    // gets a frame at that horizon, which looks again.
    static constexpr int kMotionLookAhead = 64;
    static constexpr uint32_t kShowToolTipTimer = 'PMst';
    static constexpr uint32_t kHideToolTipTimer = 'PMht';
    static constexpr uint32_t kToolTipLifetime = 6000;
    static constexpr int kToolTipCapacity = 256;

    PaneMan();
    ~PaneMan() override;

    // Timers, then (when a frame is due) the deferred deletes, the housekeeping of every 61st
    // frame and, when anything may have changed since the last frame, the drawing of the
    // layers: an event, a fired timer, a change of the trees, a frame request (an animation's
    // next picture, a finished image load) or a window that needs its picture again.
    void Tick() override;
    // Timers set to wait for a frame count as due at the first frame at or after their time.
    uint32_t UntilDue() const override;
    // Draws the six layers and presents them now (feedback inside a handler); false when the
    // screen is not ready to draw yet.
    bool RedrawAll();
    // Draws the six layers, bottom first, into the current canvas.
    void DrawLayers();
    // A pane would paint every pixel of the screen's canvas this frame.
    bool CoversScreen(const Screen& screen) const;
    // The parts of clip (screen coordinates) that the panes drawn after `pane` in this frame
    // paint whole (Pane::PaintsWhole), into out (emptied first): what `pane` draws there is
    // covered before the frame is shown. None when the pane is not registered.
    void CollectPaintedOver(const Pane* pane, const Rect& clip, std::vector<Rect>& out) const;

    // One-shot timers, fired by the frame tick in due order: due = clock + delay.
    void SetTimer(TimerReceiver* receiver, uint32_t id, uint32_t delayMs, uint32_t a, uint32_t b) {
        timers_.SetTimer(receiver, id, delayMs, a, b);
    }
    void SetTimerAt(TimerReceiver* receiver, uint32_t id, uint32_t due, uint32_t a, uint32_t b) {
        timers_.SetTimerAt(receiver, id, due, a, b);
    }
    // The same for a step whose only effect is on what the frames show: it fires with the first
    // frame at or after its due time, or earlier with any tick after it (TimerHeap::SetFrameTimerAt).
    void SetFrameTimer(TimerReceiver* receiver, uint32_t id, uint32_t delayMs, uint32_t a, uint32_t b) {
        timers_.SetFrameTimerAt(receiver, id, timers_.Now() + delayMs, a, b);
    }
    // The next step of a visual rhythm (a pulse of translucency) that keeps its own schedule:
    // due moves on by one period, but to a period from now when that is past, so a stalled loop
    // resumes the rhythm instead of catching up on it. Waits for the frame that shows it.
    void SetRhythmTimer(TimerReceiver* receiver, uint32_t id, uint32_t& due, uint32_t period) {
        const uint32_t now = timers_.Now();
        due += period;
        if (static_cast<int32_t>(due - now) <= 0) due = now + period;
        timers_.SetFrameTimerAt(receiver, id, due, 0, 0);
    }
    // Removes the receiver's timers of that id (any for -1) whose a and b match where asked.
    void KillTimer(TimerReceiver* receiver, int32_t id, bool matchA, uint32_t a, bool matchB, uint32_t b) {
        timers_.KillTimer(receiver, id, matchA, a, matchB, b);
    }
    // Due time of the earliest timer, 0xFFFFFFFF when there is none.
    uint32_t GetNextTimerDue() const { return timers_.GetNextDue(); }
    size_t GetTimerCount() const { return timers_.GetCount(); }
    // The clock of the tick and the timers: the application's elapsed time unless a test
    // installs its own.
    void SetClock(std::function<uint32_t()> clock);
    // While a frame is drawn, the time it began: every pass of its drawing sees one clock.
    uint32_t Now() const { return drawing_ ? frameTime_ : timers_.Now(); }
    // True while a frame's drawing runs again after its record pass (or for the frame check): a
    // Draw that steps something each time it runs (an animation frame, a counter) steps it on
    // the first run only, and the runs after draw what the first drew.
    bool IsRepeatPass() const { return repeatPass_; }
    uint32_t GetNextFrameDue() const { return nextFrame_; }
    // For a picture that moves with the clock (a character's glide, the view's slide), drawn
    // now at offset shown: asks for the first frame, at the frame cadence from the next one due,
    // whose offsetAt(its time) differs from shown, on the tick that would draw it anyway; the
    // frames between would show it where it is. The offset must move one way only. True when
    // that is the next frame due.
    bool RequestFrameWhenMoved(const std::function<Point(uint32_t time)>& offsetAt, const Point& shown,
                               FrameAsker asker);

    // The tooltip timers.
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    // A tooltip that comes or goes is a pane registered or unregistered, which asks for the
    // frame; a hide with nothing shown costs none.
    bool RequestsItsOwnFrames() const override { return true; }

    // The layer trees. Register stores the layer index in the pane and accepts every class.
    void Register(Pane* pane, const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer);
    void RegisterFirst(Pane* pane, const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer);
    // Removes the pane's subtree and empties every slot that names the pane.
    void Unregister(Pane* pane);
    void Raise(Pane* pane);
    Pane* GetParentPane(const Pane* pane) const;
    // (-1000, -1000) when the pane is not in its layer.
    void GetAbsolutePosition(Point* out, const Pane* pane) const;
    void SetLayerVisible(Pane* pane, bool visible);
    bool IsLayerVisible(const Pane* pane) const;
    // In InputClass bits.
    void SetInputFlags(Pane* pane, uint32_t mask, uint32_t value);
    uint32_t GetInputFlags(const Pane* pane) const;
    Layer& GetLayer(int32_t index) { return *layers_[static_cast<size_t>(index)]; }

    // Routing.
    void HandleEvent(Event* event) override;
    bool Route(Event* event);
    // Calls the pane's handler for the event's class; a kind of no class counts as handled.
    bool DeliverEvent(Event* event, Pane* pane);

    // The slots: (pane, part), empty when (null, -1).
    void SetFocus(Pane* pane, int32_t part) { SetSlot(focus_, pane, part); }
    Pane* GetFocusPane() const { return focus_.pane; }
    int32_t GetFocusPart() const { return focus_.part; }
    // Controls draw the part under the pointer lit: a new one asks for the frame.
    void SetHover(Pane* pane, int32_t part) {
        Slot next;
        SetSlot(next, pane, part);
        // While an event is routed the change is weighed once it is through.
        if (!routingEvent_ && (next.pane != hover_.pane || next.part != hover_.part)) RequestFrame(FrameAsker::Pointer);
        hover_ = next;
    }
    Pane* GetHoverPane() const { return hover_.pane; }
    int32_t GetHoverPart() const { return hover_.part; }
    void SetDropTarget(Pane* pane, int32_t part) { SetSlot(dropTarget_, pane, part); }
    Pane* GetDropTargetPane() const { return dropTarget_.pane; }
    int32_t GetDropTargetPart() const { return dropTarget_.part; }
    void SetPickTarget(Pane* pane, int32_t part) { SetSlot(pickTarget_, pane, part); }
    Pane* GetPickTargetPane() const { return pickTarget_.pane; }
    int32_t GetPickTargetPart() const { return pickTarget_.part; }
    void SetDragPane(Pane* pane) { dragPane_ = pane; }
    Pane* GetDragPane() const { return dragPane_; }
    void SetTargetingPane(Pane* pane) { targetingPane_ = pane; }
    Pane* GetTargetingPane() const { return targetingPane_; }

    // Modal panes: the front is the most recent; the top modal pane is the first shown one.
    void PushModal(Pane* pane) { modals_.push_front(pane); }
    void RemoveModal(Pane* pane);
    Pane* TopModal() const;
    bool IsTopModal(const Pane* pane) const { return TopModal() == pane; }
    // How often the pane is on the modal stack, shown or not.
    int32_t CountModal(const Pane* pane) const;
    // Asks the input manager for the IME wished by the topmost pane that has a wish.
    void UpdateImeMode();

    // Tooltips: shown at the mouse on the next tick, hidden 6000 ms after the request.
    void ShowToolTip(Pane* owner, int32_t part, const char16_t* text, Color color);
    void ShowToolTipEx(Pane* owner, int32_t part, const char16_t* text, Color textColor, Color backColor);
    void HideToolTip();
    Pane* GetToolTipOwner() const { return toolTipOwner_.pane; }

private:
    // A frame's drawing: the clear where no pane covers the screen, then the layers.
    void DrawFrame(Screen& screen);
    // With MORVAI_FRAME_CHECK set, each frame drawn in parts is drawn whole again and must come
    // out the same; the first that does not stops the program, saying where.
    void CheckPartialFrame(Screen& screen);
    struct Slot {
        Pane* pane = nullptr;
        int32_t part = -1;
    };
    static void SetSlot(Slot& slot, Pane* pane, int32_t part) {
        slot.pane = part == -1 ? nullptr : pane;
        slot.part = slot.pane ? part : -1;
    }

    void ScheduleFrame(uint32_t ms) override;
    // The part of the tick that runs when a frame is due; true when it drew one.
    bool FrameDue(uint32_t now);
    // The frame cadence's first time at or after time.
    uint32_t FrameAtOrAfter(uint32_t time) const;
    // due: the tick had work (a timer fired or a frame was drawn).
    void CountTick(uint32_t now, bool due, bool drawn);
    // The trace's line for a drawn frame that the screen found equal to the last one shown.
    void TraceUnchangedFrame(uint32_t askers, uint64_t shownBefore);
    void Housekeeping();
    void ToggleCapture();
    void RequestToolTip(Pane* owner, int32_t part, const char16_t* text, Color textColor, Color backColor,
                        bool twoColors);
    void KillToolTipTimers();
    // The tooltip shown goes at the next tick.
    void HideToolTipNext();
    bool RouteMouse(Event* event);
    void Drop(Event* event);
    void PickTarget(Event* event);
    bool DispatchDown(Event* event, bool (Layer::*walk)(Event*, Pane*), Pane* modal);

    std::array<std::unique_ptr<Layer>, kLayerCount> layers_;
    TimerHeap timers_;
    // With the trace on: the classes of the timers fired since the last frame drawn.
    std::vector<const char*> firedKinds_;
    uint32_t nextFrame_ = 0;
    int frameCounter_ = 0;
    // The earliest frame an animation asked for, when it asked.
    bool frameScheduled_ = false;
    uint32_t scheduledFrame_ = 0;
    // A frame was drawn since the last housekeeping.
    bool drawnSinceHousekeeping_ = false;
    const bool checkPartialFrames_;
    bool drawing_ = false;
    bool repeatPass_ = false;
    uint32_t frameTime_ = 0;
    static constexpr uint32_t kLoopTraceMs = 1000;
    struct LoopCounts {
        uint64_t due = 0;
        uint64_t drawn = 0;
        uint32_t traced = 0;
    } loopCounts_;
    Slot focus_;
    Slot hover_;
    Slot dropTarget_;
    Slot pickTarget_;
    Slot toolTipOwner_;
    char16_t toolTipText_[kToolTipCapacity] = {};
    bool toolTipTwoColors_ = false;
    Color toolTipTextColor_;
    Color toolTipBackColor_;
    std::deque<Pane*> modals_;
    Pane* dragPane_ = nullptr;
    Pane* targetingPane_ = nullptr;
    // A repeated mouse move is being routed: only a pane that reaches it and may change the
    // picture without asking asks for the frame.
    // An event is being routed (HandleEvent).
    bool routingEvent_ = false;
    bool routingRepeatedMove_ = false;
};
