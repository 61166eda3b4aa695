// The number that jumps up over a character or monster when it is hit or missed. It follows its
// target, rises through five short stages (each drawn from its own digit sprite, the digits laid
// out anew) and removes itself; a newer hit on the target, or the target going, ends it at once.
// Drawn in layer 2, over everything, without the depth test.
#pragma once

#include <cstdint>

#include "app/TimerReceiver.h"
#include "world/GameObject.h"

class LivingObject;

class HitBarObject : public TimerReceiver, public GameObject {
public:
    DECLARE_CLASS_RECORD()

    // Stage timers, and the end.
    static constexpr uint32_t kStage1Timer = 'fs12';
    static constexpr uint32_t kStage2Timer = 'fs23';
    static constexpr uint32_t kStage3Timer = 'fs34';
    static constexpr uint32_t kStage4Timer = 'fs45';
    static constexpr uint32_t kLastTimer = 'fs56';
    static constexpr uint32_t kEndTimer = 'HBkm';
    static constexpr int32_t kStages = 5;
    // The digit sprites: Basic archive entry 9, six objects (one per stage) for each colour.
    static constexpr uint32_t kDigitEntry = 9;
    // Colour types.
    enum Style : uint8_t {
        kHitByUser = 0,
        kHitOnUser = 1,
        kHitOnMonster = 2,
        kMissByUser = 3,
        kMissOnUser = 4,
        kMissOnMonster = 5,
    };

    HitBarObject(LivingObject* target, uint8_t style, uint32_t value);
    ~HitBarObject() override;

    // The digits shown, most significant first (at most the last four).
    static int32_t DigitCount(uint32_t value);
    static uint32_t Digit(uint32_t value, int32_t fromRight);
    // Where digit i of n sits at a stage, for digits w x h pixels, the number's point at
    // (top, x) already raised for the stage.
    static Point DigitPlace(int32_t stage, int32_t i, int32_t n, int32_t w, int32_t h, int32_t top, int32_t x);
    // The sprite object of a stage in a colour (the stage's row of that colour's six).
    static uint16_t SpriteObject(uint8_t style, int32_t stage);

    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    void OnNotify(SubjectObserver* subject, Message* message) override;

    // GameObject.
    Image* GetFrameImage(uint32_t digit) override;
    void Dispose() override;
    void GetBounds(Rect&) override {}
    bool IsOutside(const Rect&) override { return false; }
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t, int32_t) override {}
    void UpdateAnimation() override {}
    int16_t GetHeight() override { return 0; }

    LivingObject* GetTarget() const { return target_; }
    uint32_t GetValue() const { return value_; }
    int32_t GetStage() const { return stage_; }
    uint8_t GetStyle() const { return style_; }
    int32_t GetDigitCount() const { return digits_; }

private:
    void Follow();
    void LetGo();
    void TakeStage(int32_t stage);

    LivingObject* target_;
    uint32_t value_;
    int32_t stage_ = 0;
    int32_t digits_ = 1;
    int32_t digitWidth_ = 0;
    int32_t digitHeight_ = 0;
    uint8_t style_;
};
