// Plays one object of a sprite file in time: its current state's elements (frames shown for a
// duration, or actions played), actions on request with a time scale, and the frame to draw.
// All timing is on the pane manager's one-shot timers, so everything runs on the main thread
// inside the frame tick; an action costs its timers once, when it starts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/FunctionObject.h"
#include "app/TimerReceiver.h"
#include "graphics/YPFObject.h"

class YPFImages;

class YPFState : public TimerReceiver {
public:
    static constexpr uint32_t kNextElemTimer = 'YStn';
    // 'YSpA' + n shows element n of the playing action; n equal to the element count ends it.
    static constexpr uint32_t kActionTimer = 'YSpA';
    static constexpr uint32_t kMaxActionTimer = kActionTimer + 1024;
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

    // (cumulative ms x factor) truncated, in single precision as the animation has always been
    // timed: 100 ms at 70 percent is 70 ms, not 69.
    static uint32_t ScaledDelay(uint32_t cumulativeMs, float factor);
    static float ScaleFactor(float percent);

private:
    const YPFImages& Images() const;
    void StartStateElem(uint16_t index);
    uint16_t ChooseNextStateElem() const;
    void StartAction(uint16_t action, float percent, FunctionObject* onEnd);
    void ShowFrame(uint16_t frame);
    void KillTimers();
    void CancelCallback();
    void SetTimer(uint32_t id, uint32_t delay);
    static int Rand();

    YPFImages* images_ = nullptr;
    uint16_t object_;
    uint16_t state_ = kNone;
    uint16_t elemIndex_ = 0;
    uint32_t kind_ = 1;
    uint16_t frame_ = 0;
    bool requested_ = false;
    uint16_t action_ = kNone;
    uint16_t actionCount_ = 0;
    uint16_t actionElem_ = 0;
    std::unique_ptr<FunctionObject> frameListener_;
    std::unique_ptr<FunctionObject> actionListener_;
    std::unique_ptr<FunctionObject> onEnd_;
};
