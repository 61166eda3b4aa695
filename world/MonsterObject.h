// A monster, or any other creature the server puts on the map that is not a character: drawn
// from the monster sprite files by its MonsterLook, it walks tile by tile (the walk action
// carries the sprite from the old tile to the new one, then it rests a moment in a pose the
// server's walk kind chooses), blinks while it is the selected target and, while hidden, is
// drawn translucent, fully transparent or with a translucency that pulses on the pane
// manager's timers. It plays the motions and actions of fights and starts the effects its
// sprite's elements name.
#pragma once

#include <cstdint>

#include "app/TimerReceiver.h"
#include "graphics/MonsterLook.h"
#include "world/LivingObject.h"

class Image;
struct MonsterFrameData;

class MonsterObject : public TimerReceiver, public LivingObject {
public:
    DECLARE_CLASS_RECORD()

    // Timers: back to the idle state after a step's rest; the pulse falls or rises one level.
    static constexpr uint32_t kRestTimer = 'MOem';
    static constexpr uint32_t kPulseDownTimer = 'MOth';
    static constexpr uint32_t kPulseUpTimer = 'MOtm';
    // The look's lasting effect starts.
    static constexpr uint32_t kLastingEffectTimer = 'MOae';
    // The actions of motions 50 to 79, which a cancelled cast stops.
    static constexpr int32_t kFirstCastAction = 392;
    static constexpr int32_t kLastCastAction = 631;
    static constexpr uint32_t kRestMs = 500;
    static constexpr uint32_t kPulseStepMs = 40;
    static constexpr uint8_t kPulseLow = 10;
    static constexpr uint8_t kPulseHigh = 31;
    // A hidden monster that is neither transparent nor pulsing is drawn at this alpha.
    static constexpr uint8_t kHiddenAlpha = 10;
    // Visibility bits of a hidden monster.
    static constexpr uint8_t kTransparent = 0x1;
    static constexpr uint8_t kRevealed = 0x2;
    static constexpr uint8_t kPulsing = 0x4;
    // The walk action is this plus the direction; the idle states 8 plus the direction.
    static constexpr uint16_t kWalkAction = 40;
    static constexpr uint16_t kIdleState = 8;

    // kind: how a click on it is treated (the map screen's business); range: in tiles, for kind
    // 2; speed: percent of the normal walking and motion speed.
    MonsterObject(uint32_t kind, uint8_t range, const MonsterLook& look, uint32_t direction, uint32_t id,
                  const char16_t* name, int32_t tileX, int32_t tileY, uint16_t speed);
    ~MonsterObject() override;

    // The sprite file slot and the image within it of an image code.
    static int32_t ImageGroup(uint16_t code) { return MonsterSprite::ImageGroup(code); }
    static int32_t ImageIndex(uint16_t code) { return MonsterSprite::ImageIndex(code); }
    // The rest state after a finished step of this walk kind, facing `direction`.
    static uint16_t RestState(uint32_t walkKind, uint32_t direction);

    // TimerReceiver.
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    // The current frame's image and data block; null when the look names no sprite.
    virtual Image* GetCurrentImage();
    virtual const MonsterFrameData* GetFrameData();

    // GameObject.
    void Dispose() override;
    void GetBounds(Rect& out) override;
    bool IsOutside(const Rect& rect) override;
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t offsetTop, int32_t offsetLeft) override;
    void UpdateAnimation() override;
    int16_t GetHeight() override;
    // IDGameObject.
    void GetLabelPosition(Point& out) override;
    // LivingObject.
    void WalkStep(uint32_t walkKind) override;
    void PlayMotion(uint32_t motion, uint16_t speed) override;
    // Stops a cast (the actions of motions 50 to 79); anything else plays on.
    int32_t EndAction() override;
    bool IsHidden() override;
    bool IsPickable() override;
    void GetTopOffset(Point& out) override;
    void GetAnchorOffset(Point& out) override;

    void GetLook(MonsterLook& out) const { out = look_; }
    const MonsterLook& Look() const { return look_; }
    uint32_t GetKind() const { return kind_; }
    uint8_t GetRange() const { return range_; }
    uint8_t GetPulseLevel() const { return pulse_; }
    bool GetBlink() const { return blink_; }
    uint32_t GetBlinkTime() const { return blinkTime_; }

    // The walk action's end: 1 when it ran to its end, 0 when something cut it off.
    void OnWalkStepEnd(uint32_t result, uint32_t walkKind);
    // The animation player's frame listener.
    void OnFrame(uint32_t frame);

protected:
    int32_t MotionActionOf(uint8_t motion) override;

private:
    bool IsWalking() const;
    void SnapToTile();

    uint32_t blinkTime_ = 0;
    uint32_t kind_;
    uint8_t range_;
    MonsterLook look_;
    bool blink_ = false;
    uint8_t pulse_ = kPulseLow;
    // When the pulse's last step was due.
    uint32_t pulseDue_ = 0;
};
