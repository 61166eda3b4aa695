// Characters and monsters: the world objects that face a direction, play motions and stand on a
// tile in the way of others. Besides its base it keeps the facing direction, a body anchor that
// follows the sprite (effects, damage numbers and speech balloons attach to it), the speed of its
// motions and when the map screen last made it its target.
//
// Combat: damage the server reports is shown at once, or waits for the moment the attack
// visibly lands (its attacker's action point, or the hit mark of the effect that carries it);
// an attacker may hold an effect that starts at its own action point; a lasting effect plays on
// the object until replaced. The object owns every damage message it keeps and frees each one,
// shown or not, when it is done with it or disposed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
    // Damage message flags: the hit block is present; the damage waits for the effect's hit.
    static constexpr uint8_t kHasHitBlock = 0x1;
    static constexpr uint8_t kDamageAtHit = 0x2;
    // Event codes of sprite elements: from this one on the element is the action point, and
    // code - kActionPointEvent - 1 an effect to start there.
    static constexpr uint16_t kActionPointEvent = 20000;
    static constexpr uint16_t kNoEvent = 0xFFFF;

    LivingObject(uint32_t direction, uint32_t id, const char16_t* name, int32_t tileX, int32_t tileY);
    // Frees the messages still kept.
    ~LivingObject() override;

    void SetPosition(int32_t x, int32_t y) override;
    void OnNotify(SubjectObserver* subject, Message* message) override;
    // Lets go of every runner, attacker and target and frees the kept messages unshown.
    void Dispose() override;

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
    // Ends the lasting effect playing here ('LPce') and, unless effect is 0, starts a new one.
    virtual void SetLastingEffect(uint16_t effect);
    // At this object's action point: starts the pending effect (directed from here to its
    // target, else on the target) and hands the damage to the target to wait for its hit.
    virtual void FirePendingEffect();
    // Plays a motion toward a target object and, with `withEffect`, starts the effect (directed
    // from here to the target, else on the target); answers that runner or null.
    // Unless flags has kDamageAtHit, the motion's action point becomes pending. A held effect
    // is dropped once an effect starts.
    virtual EffectRunner* PlayAction(LivingObject* target, uint32_t flags, uint8_t motion, uint16_t effect,
                                     uint16_t speed, bool withEffect);
    // The same toward a tile: the effect travels from here to the tile's centre, or plays there
    // without an owner; the action point never becomes pending.
    virtual EffectRunner* PlayActionOnTile(const Point* tile, uint32_t flags, uint8_t motion, uint16_t effect,
                                           uint16_t speed, bool withEffect);
    // Action flags: the motion is not restarted when its action already plays.
    static constexpr uint32_t kKeepPlayingMotion = 0x20;

    // Shows the damage of a message on this object now; the message stays the caller's.
    void ShowDamage(const SDamageEffectPacket& message);
    // The damage waits for the runner's hit mark (dropped unshown when it ends without one).
    void DeferDamageUntilHit(EffectRunner* runner, SDamageEffectPacket* message);
    // The damage waits for the attacker's action point (dropped when the attacker goes); an
    // earlier one of the same attacker is dropped unshown.
    void DeferDamageUntilActionPoint(LivingObject* attacker, SDamageEffectPacket* message);
    // Holds an effect for this object's next action point, aimed at `target`; replaces one held.
    void SetPendingEffect(LivingObject* target, SDamageEffectPacket* message);
    bool HasPendingEffect() const { return pendingEffect_; }
    LivingObject* GetPendingTarget() const { return pendingTarget_; }
    EffectRunner* GetCurrentRunner() const { return currentRunner_; }
    size_t GetAttachedDamageCount() const { return attached_.size(); }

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
    // Starts an effect the way actions do: directed from this object toward the target, or
    // undirected on the target as its owner. Null for effect ids outside 0..2999.
    EffectRunner* StartEffectOn(LivingObject* target, uint16_t effect);
    EffectRunner* StartEffectAtTile(const Point* tile, uint16_t effect);
    // A new action drops the held effect and its message.
    void CancelPendingEffect();
    // The action a motion plays for this object's look and direction; kNoAction when unknown.
    virtual int32_t MotionActionOf(uint8_t motion);
    // Step 1 of both actions: plays the motion unless it plays already and the flags say keep.
    bool StartActionMotion(uint32_t flags, uint8_t motion, uint16_t speed);
    // Starts the effect a sprite element's event code names on this object (none for
    // kNoEvent or an id outside 0..2999).
    void StartEventEffect(int32_t effect);
    // The animation reached an element with this event code while an action point or a held
    // effect waits. From kActionPointEvent on the element is the action point: the held effect
    // fires, the pending action point is announced, and code - kActionPointEvent - 1 is an
    // effect to start. Below it the code itself is an effect, and the action point is reached
    // only at the action's end (where `announceAtEnd` says whether it is announced too).
    void OnActionEvent(int16_t code, bool actionEnded, bool announceAtEnd);
    void AnnounceActionPoint();

    // Where labels attach: while walking, over the anchor at the top of the current box; else
    // over the position at the highest top of the standing poses (INT32_MAX for none: the
    // ground point).
    void LabelPosition(bool walking, int32_t standingTop, Point& out);

    bool actionPointPending_ = false;
    bool pendingEffect_ = false;
    LivingObject* pendingTarget_ = nullptr;
    std::unique_ptr<SDamageEffectPacket> pendingMessage_;
    EffectRunner* currentRunner_ = nullptr;
    uint32_t direction_;
    Point anchor_;
    // Percent of the normal motion speed.
    float speed_ = 100.0f;
    uint32_t targetedTime_ = 0;

private:
    // Damage waiting on this object: exactly one of runner and attacker is set.
    struct AttachedDamage {
        EffectRunner* runner = nullptr;
        LivingObject* attacker = nullptr;
        std::unique_ptr<SDamageEffectPacket> message;
    };

    // Drops the registrations at `subject` that nothing kept here needs any more; one subject
    // can be a runner, an attacker and the pending target at once.
    void Release(SubjectObserver* subject);
    void LetGoOfAll();

    std::vector<AttachedDamage> attached_;
};
