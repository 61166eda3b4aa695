// Plays one object of a sprite file in time: its current state's elements (frames shown for a
// duration, or actions played), actions on request with a time scale, and the frame to draw.
// All timing is on the pane manager's one-shot timers, so everything runs on the main thread
// inside the frame tick. A playing action has one timer at a time: each element's timer, when
// it fires, sets the next one at its due time counted from the action's start, so an action of
// any length and repeat count plays in bounded memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/FunctionObject.h"
#include "app/TimerReceiver.h"
#include "graphics/YPFObject.h"

class YPFImages;

class YPFState : public TimerReceiver {
public:
    static constexpr uint32_t kNextElemTimer = 'YStn';
    // Its first value n shows element n of the playing action; n equal to the element count
    // ends it.
    static constexpr uint32_t kActionTimer = 'YSpA';
    static constexpr uint16_t kNone = 0xFFFF;

    // The C runtime's generator (0..32767) unless replaced; tests give their own.
    using Random = std::function<int()>;
    static void SetRandom(Random random);

    // The listeners become owned; either may be null.
    YPFState(uint32_t slot, uint32_t entry, uint16_t object, uint16_t initialState,
             FunctionObject* frameListener = nullptr, FunctionObject* actionListener = nullptr);
    ~YPFState() override;

    void SetState(uint16_t state, uint32_t force = 0);
    uint16_t GetState() const { return state_; }
    // The callback (owned from here on) hears 1 when the action ends and 0 when it is cut off.
    void PlayAction(uint16_t action, float timeScalePercent, FunctionObject* onEnd = nullptr, uint16_t length = 0);
    void StopAction();
    void GetDrawInfo(YPFDrawInfo& out) const;
    uint16_t GetFrame() const { return frame_; }
    YPFImages* GetImages() const { return images_; }
    // The requested action playing, its element and element count; -1 otherwise.
    int32_t GetAction() const;
    int32_t GetActionElemIndex() const;
    int32_t GetActionElemCount() const;
    void GetActionDuration(uint16_t action, uint32_t* shortest, uint32_t* longest) const;
    void SetImage(uint32_t slot, uint32_t entry, uint16_t object, uint16_t state);

    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    // A step asks for a frame when what it shows changed and it was drawn since its last
    // request (an animation nobody draws, a hidden control, costs no frames), or when it called
    // a listener or the end callback, which may change anything.
    bool RequestsItsOwnFrames() const override { return true; }

    // (cumulative ms x factor) truncated, in single precision as the animation has always been
    // timed: 100 ms at 70 percent is 70 ms, not 69.
    static uint32_t ScaledDelay(uint64_t cumulativeMs, float factor);
    static float ScaleFactor(float percent);

private:
    // Where a playing action is: the order of its elements with the chosen repeats (the part
    // before the first loop, each loop's passes, the rest), walked one element at a time.
    struct Play {
        std::vector<uint32_t> duration;
        int32_t repeats[3] = {};
        uint8_t ranges[6] = {};
        int32_t loops[3] = {};
        int32_t played = 0;
        enum class Phase { Head, Loop, Tail, Done } phase = Phase::Head;
        int32_t loop = 0;
        int32_t pass = 0;
        int32_t element = 0;
        uint64_t elapsed = 0;  // ms of the elements scheduled so far, before scaling
        uint32_t start = 0;    // the timer clock when the action started
        uint32_t endDue = 0;   // when its end is due, once scheduled
        float factor = 1.0f;

        // The next element and the element shown when its time is over; false at the end.
        bool Next(int32_t& element, int32_t& show);
    };

    const YPFImages& Images() const;
    // GetDrawInfo without counting as drawn.
    void ReadDrawInfo(YPFDrawInfo& out) const;
    // Sets the timer of the play's next element, if any.
    void ScheduleNextStep();
    // start: when the element's schedule runs from (an action's end that waited for a frame was
    // due before now); unset, now.
    void StartStateElem(uint16_t index, std::optional<uint32_t> start = std::nullopt);
    uint16_t ChooseNextStateElem() const;
    void StartAction(uint16_t action, float percent, FunctionObject* onEnd,
                     std::optional<uint32_t> start = std::nullopt);
    void ShowFrame(uint16_t frame);
    void KillTimers();
    // What a timer does.
    void Step(uint32_t id, uint32_t a, uint32_t b);
    void CancelCallback();
    // Due delay after start, or after now when start is unset.
    void SetTimer(uint32_t id, uint32_t delay, std::optional<uint32_t> start = std::nullopt);
    static int Rand();

    YPFImages* images_ = nullptr;
    uint16_t object_;
    uint16_t state_ = kNone;
    uint16_t elemIndex_ = 0;
    uint32_t kind_ = 1;
    uint16_t frame_ = 0;
    // GetDrawInfo was asked since the last step that asked for a frame.
    mutable bool drawn_ = false;
    bool requested_ = false;
    // A listener or the end callback was called during the current step.
    bool called_ = false;
    // Set during a step: told when a listener destroys this object.
    bool* ended_ = nullptr;
    uint16_t action_ = kNone;
    uint16_t actionCount_ = 0;
    uint16_t actionElem_ = 0;
    std::unique_ptr<FunctionObject> frameListener_;
    std::unique_ptr<FunctionObject> actionListener_;
    std::unique_ptr<FunctionObject> onEnd_;
    std::unique_ptr<Play> play_;
};
