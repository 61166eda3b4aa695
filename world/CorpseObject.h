// The body a dying monster leaves: it plays the monster's death action (starting the effects its
// frames name), lies a moment in the lying pose, fades out in five steps and removes itself.
#pragma once

#include <cstdint>

#include "app/TimerReceiver.h"
#include "graphics/MonsterLook.h"
#include "world/GameObject.h"

class Image;

class CorpseObject : public GameObject, public TimerReceiver {
public:
    DECLARE_CLASS_RECORD()

    // One step of lying or fading.
    static constexpr uint32_t kFadeTimer = 'CObd';
    static constexpr uint32_t kFadeStepMs = 50;
    static constexpr int32_t kFadeSteps = 5;
    // The death action and the lying state, plus the direction.
    static constexpr uint16_t kDeathAction = 64;
    static constexpr uint16_t kLyingState = 16;

    CorpseObject(const MonsterLook& look, uint32_t direction, int32_t x, int32_t y);
    ~CorpseObject() override;

    // The alpha level (0..31) of a fade step above 0.
    static uint8_t FadeAlpha(int32_t step);

    virtual Image* GetCurrentImage();
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;

    // GameObject.
    void Dispose() override;
    void GetBounds(Rect& out) override;
    bool IsOutside(const Rect& rect) override;
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t offsetTop, int32_t offsetLeft) override;
    void UpdateAnimation() override {}
    int16_t GetHeight() override;

    const MonsterLook& Look() const { return look_; }
    uint32_t GetDirection() const { return direction_; }
    int32_t GetFadeStep() const { return fadeStep_; }

    // The animation player's frame listener, and the death action's end.
    void OnFrame(uint32_t frame);
    void OnDeathEnd(uint32_t result);

private:
    MonsterLook look_;
    int32_t fadeStep_ = 0;
    uint32_t direction_;
    bool gone_ = false;
};
