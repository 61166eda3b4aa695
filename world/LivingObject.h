// Characters and monsters: the world objects that face a direction, play motions and stand on a
// tile in the way of others. Besides its base it keeps the facing direction, a body anchor that
// follows the sprite (effects, damage numbers and speech balloons attach to it), the speed of its
// motions and when the map screen last made it its target. Combat (damage shown later, pending
// and lasting effects) arrives with the effects; until then those operations do nothing.
#pragma once

#include <cstdint>

#include "world/IDGameObject.h"

class EffectRunner;
class SDamageEffectPacket;

class LivingObject : public IDGameObject {
public:
    DECLARE_CLASS_RECORD()

    // The anchor moved.
    static constexpr uint32_t kAnchorMoved = 'LOpc';
    // The object says something new: what it said before gives way.
    static constexpr uint32_t kSpeaksAgain = 'LPsa';
    // The action point of the current motion was reached, or a new motion started while one was
    // pending.
    static constexpr uint32_t kActionPoint = 'LOap';
    // A lasting effect is replaced: the runner of the old one ends on it.
    static constexpr uint32_t kLastingReplaced = 'LPce';
    // A newer hit on the object is shown: the number of the previous one gives way.
    static constexpr uint32_t kHitShown = 'LPhi';
    static constexpr int32_t kNoAction = -1;

    LivingObject(uint32_t direction, uint32_t id, const char16_t* name, int32_t tileX, int32_t tileY);

    void SetPosition(int32_t x, int32_t y) override;

    // Store a new direction and choose the animation again; the same one changes nothing.
    virtual void SetDirection(uint32_t direction);
    // The next step of the object's path.
    virtual void WalkStep(uint32_t stepKind) = 0;
    // Announces a pending action point: damage that waited for the previous motion shows now.
    virtual void PlayMotion(uint32_t motion, uint16_t speed);
    // Ends what the object is doing as its kind allows, and answers the action its animation
    // player plays (kNoAction for none).
    virtual int32_t EndAction();
    virtual bool IsHidden() = 0;
    // False makes the map screen's picking skip the object.
    virtual bool IsPickable() = 0;
    virtual void SetTargetedTime(uint32_t ms);
    // The top of the drawn box from the position: effects placed over the object.
    virtual void GetTopOffset(Point& out) = 0;
    // The body anchor of the current frame from the position.
    virtual void GetAnchorOffset(Point& out) = 0;
    // Combat and lasting effects come with the effect runner.
    virtual void SetLastingEffect(uint16_t effect);
    virtual void FirePendingEffect();
    // An attack: the motion, and with `withEffect` the effect aimed at the target (or the tile);
    // answers the runner started.
    virtual EffectRunner* PlayAction(LivingObject* target, uint32_t flags, uint8_t motion, uint16_t effect,
                                     uint16_t speed, bool withEffect);
    virtual EffectRunner* PlayActionOnTile(const Point* tile, uint32_t flags, uint8_t motion, uint16_t effect,
                                           uint16_t speed, bool withEffect);
    // Damage shown now, when the runner reaches its hit, at the attacker's action point, or with
    // the effect started at this object's own action point. The deferring ones take the message.
    void ShowDamage(const SDamageEffectPacket& message);
    void DeferDamageUntilHit(EffectRunner* runner, SDamageEffectPacket* message);
    void DeferDamageUntilActionPoint(LivingObject* attacker, SDamageEffectPacket* message);
    void SetPendingEffect(LivingObject* target, SDamageEffectPacket* message);

    uint32_t GetDirection() const { return direction_; }
    void GetAnchor(Point& out) const { out = anchor_; }
    float GetSpeed() const { return speed_; }
    uint32_t GetTargetedTime() const { return targetedTime_; }
    bool IsActionPointPending() const { return actionPointPending_; }
    // The action the animation player plays, kNoAction for none.
    int32_t GetPlayingAction() const;

    // anchor := position + GetAnchorOffset while there is an animation player; 'LOpc' when it
    // moved.
    void UpdateAnchor();
    // The animation player's frame listener: z order, then the anchor.
    void OnFrameChanged(uint32_t frame);

protected:
    // Where labels attach: while walking, over the anchor at the top of the current box; else
    // over the position at the highest top of the standing poses (INT32_MAX for none: the
    // ground point).
    void LabelPosition(bool walking, int32_t standingTop, Point& out);

    bool actionPointPending_ = false;
    uint32_t direction_;
    Point anchor_;
    // Percent of the normal motion speed.
    float speed_ = 100.0f;
    uint32_t targetedTime_ = 0;
};
