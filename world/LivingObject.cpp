/*
 * Ties a living object's motions, effects and damage numbers together. Sprite events arrive in
 * OnActionEvent, which fires the pending effect and announces the action point; objects holding
 * damage for that attacker, or for a runner, hear of the moment in OnNotify and show it then. The
 * attached_ list, currentRunner_ and the pending fields share their observer registrations, so
 * Release drops one only when none of them still needs it. LetGoOfAll cuts every tie, at disposal
 * and again in the destructor.
 */
#include "world/LivingObject.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "app/Message.h"
#include "graphics/YPFState.h"
#include "net/packets/SDamageEffectPacket.h"
#include "world/EffectDesc.h"
#include "world/EffectRunner.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(LivingObject, IDGameObject)

namespace {

SubjectObserver* AsSubject(EffectRunner* runner) { return runner; }
SubjectObserver* AsSubject(LivingObject* object) { return object; }

}  // namespace

LivingObject::LivingObject(uint32_t direction, uint32_t id, const char16_t* name, int32_t tileX, int32_t tileY)
    : IDGameObject(id, name, tileX, tileY), direction_(direction) {}

LivingObject::~LivingObject() { LetGoOfAll(); }

void LivingObject::SetPosition(int32_t x, int32_t y) {
    IDGameObject::SetPosition(x, y);
    UpdateAnchor();
}

// Turning to the direction already faced returns early, so the animation is not chosen anew.
void LivingObject::SetDirection(uint32_t direction) {
    if (direction == direction_) return;
    direction_ = direction;
    UpdateAnimation();
}

// No motion is played here and so no sprite event will follow: an action point still pending is
// announced at once.
void LivingObject::PlayMotion(uint32_t, uint16_t) { AnnounceActionPoint(); }

void LivingObject::AnnounceActionPoint() {
    if (!actionPointPending_) return;
    // Cleared before the notice, so a further event of the same motion, or a call made from an
    // observer, announces nothing more.
    actionPointPending_ = false;
    Message message(kActionPoint);
    Notify(&message);
}

void LivingObject::OnActionEvent(int16_t code, bool actionEnded, bool announceAtEnd) {
    int32_t effect = code;
    if (code >= static_cast<int32_t>(kActionPointEvent)) {
        FirePendingEffect();
        AnnounceActionPoint();
        // Codes from kActionPointEvent up carry both the action point and an effect. The code
        // equal to it gives -1, which starts nothing; three above it gives effect 2. Lower codes
        // are the effect number itself.
        effect = code - kActionPointEvent - 1;
    } else if (actionEnded) {
        // An action may end without having reached its action point event; the pending effect is
        // fired here so that it is not left waiting.
        FirePendingEffect();
        if (announceAtEnd) AnnounceActionPoint();
    }
    StartEventEffect(effect);
}

int32_t LivingObject::EndAction() { return GetPlayingAction(); }

void LivingObject::SetTargetedTime(uint32_t ms) { targetedTime_ = ms; }

int32_t LivingObject::GetPlayingAction() const { return animation_ ? animation_->GetAction() : kNoAction; }

void LivingObject::UpdateAnchor() {
    // Without an animation player no anchor is kept and no kAnchorMoved goes out, so a label stays
    // where it was placed.
    if (!animation_) return;
    Point offset;
    GetAnchorOffset(offset);
    const Point anchor{position_.y + offset.y, position_.x + offset.x};
    if (anchor.x == anchor_.x && anchor.y == anchor_.y) return;
    anchor_ = anchor;
    Message message(kAnchorMoved);
    Notify(&message);
}

void LivingObject::OnFrameChanged(uint32_t frame) {
    GameObject::OnFrameChanged(frame);
    UpdateAnchor();
}

// A walking object's label follows the anchor sideways and the top of the current bounds. A
// standing one uses the given top: position_.y 300 with standingTop -60 gives 240, while the
// largest int32_t means no top is known and gives 300.
void LivingObject::LabelPosition(bool walking, int32_t standingTop, Point& out) {
    if (walking) {
        Rect bounds;
        GetBounds(bounds);
        MakePoint(out, anchor_.x, position_.y + bounds.top);
        return;
    }
    MakePoint(out, position_.x, position_.y + (standingTop == std::numeric_limits<int32_t>::max() ? 0 : standingTop));
}

// ---- Effects ----------------------------------------------------------------------------

void LivingObject::SetLastingEffect(uint16_t effect) {
    // Sent before the new runner exists, as that one would otherwise take the notice for its own
    // replacement. With effect 0 the old effect ends and none follows.
    Message message(kLastingReplaced);
    Notify(&message);
    // The runner watches this object for the next replacement and ends itself on it.
    if (effect != 0) new EffectRunner(this, nullptr, effect, true);
}

// A directed effect runs from this object to the target; any other plays on the target alone. The
// target must not be null, which the callers see to.
EffectRunner* LivingObject::StartEffectOn(LivingObject* target, uint16_t effect) {
    if (IsDirected(effect)) return new EffectRunner(this, target, effect, false);
    return new EffectRunner(target, nullptr, effect, false);
}

EffectRunner* LivingObject::StartEffectAtTile(const Point* tile, uint16_t effect) {
    if (IsDirected(effect)) return new EffectRunner(this, tile, effect);
    return new EffectRunner(tile, static_cast<const Point*>(nullptr), effect);
}

void LivingObject::StartEventEffect(int32_t effect) {
    if (effect == kNoEvent || effect == -1) return;
    // Checked before the cast to 16 bits, where -2 would turn into effect 65534.
    if (effect < 0 || effect >= EffectDesc::kIdLimit) {
        std::fprintf(stderr, "object %u: sprite event names effect %d, outside 0..%d; nothing starts\n", id_, effect,
                     EffectDesc::kIdLimit - 1);
        return;
    }
    new EffectRunner(this, nullptr, static_cast<uint16_t>(effect), false);
}

int32_t LivingObject::MotionActionOf(uint8_t) { return kNoAction; }

bool LivingObject::StartActionMotion(uint32_t flags, uint8_t motion, uint16_t speed) {
    if (motion == 0) return false;
    // The test against kNoAction is needed because MotionActionOf may return it too: without the
    // test, an idle object would count as already playing the motion and never start it.
    if ((flags & kKeepPlayingMotion) && GetPlayingAction() != kNoAction && GetPlayingAction() == MotionActionOf(motion))
        return false;
    PlayMotion(motion, speed);
    return true;
}

EffectRunner* LivingObject::PlayAction(LivingObject* target, uint32_t flags, uint8_t motion, uint16_t effect,
                                       uint16_t speed, bool withEffect) {
    // The action point is awaited only if a motion really started. With kDamageAtHit set it is
    // not, since the damage then belongs to the runner's hit mark.
    if (StartActionMotion(flags, motion, speed) && !(flags & kDamageAtHit)) actionPointPending_ = true;
    if (effect == 0 || !withEffect || !target) return nullptr;
    EffectRunner* runner = StartEffectOn(target, effect);
    // This effect has started now; one still waiting for a sprite event would otherwise follow it
    // later.
    CancelPendingEffect();
    return runner;
}

EffectRunner* LivingObject::PlayActionOnTile(const Point* tile, uint32_t flags, uint8_t motion, uint16_t effect,
                                             uint16_t speed, bool withEffect) {
    // Unlike PlayAction, this does not mark an action point as pending, whatever the flags say.
    StartActionMotion(flags, motion, speed);
    if (effect == 0 || !withEffect || !tile) return nullptr;
    EffectRunner* runner = StartEffectAtTile(tile, effect);
    CancelPendingEffect();
    return runner;
}

// ---- Damage -----------------------------------------------------------------------------

void LivingObject::ShowDamage(const SDamageEffectPacket& message) {
    MapPane* map = MapPane::Instance();
    if (!map) return;
    // The detail fields are read only when the message has its hit block; otherwise zeros take
    // their place.
    if (message.flags & kHasHitBlock)
        map->ShowHit(this, message.first.raw, true, message.detail1, message.detail2, true, message.detail6,
                     message.detail4, message.detail3);
    else
        map->ShowHit(this, message.first.raw, false, 0, 0, true, 0, 0, 0);
}

void LivingObject::DeferDamageUntilHit(EffectRunner* runner, SDamageEffectPacket* message) {
    // Ownership is taken before the checks, so the early return frees the message as well, and its
    // damage is not shown.
    std::unique_ptr<SDamageEffectPacket> owned(message);
    if (!runner || !message) return;
    runner->Attach(this, EffectRunner::kHitMark, 0);
    runner->Attach(this, EffectRunner::kEnded, 0);
    attached_.push_back(AttachedDamage{runner, nullptr, std::move(owned)});
}

void LivingObject::DeferDamageUntilActionPoint(LivingObject* attacker, SDamageEffectPacket* message) {
    std::unique_ptr<SDamageEffectPacket> owned(message);
    if (!attacker || !message) return;
    auto earlier = std::find_if(attached_.begin(), attached_.end(),
                                [attacker](const AttachedDamage& entry) { return entry.attacker == attacker; });
    // Keeps one entry per attacker, which OnNotify relies on when it stops at the first match. The
    // earlier damage is dropped without being shown.
    if (earlier != attached_.end()) attached_.erase(earlier);
    attacker->Attach(this, kActionPoint, 0);
    attacker->Attach(this, kRemoved, 0);
    attached_.push_back(AttachedDamage{nullptr, attacker, std::move(owned)});
}

void LivingObject::SetPendingEffect(LivingObject* target, SDamageEffectPacket* message) {
    std::unique_ptr<SDamageEffectPacket> owned(message);
    // Done before the checks, so a call with a null target or message still clears what was
    // pending.
    CancelPendingEffect();
    if (!target || !message) return;
    pendingTarget_ = target;
    target->Attach(this, kRemoved, 0);
    pendingMessage_ = std::move(owned);
    pendingEffect_ = true;
}

void LivingObject::CancelPendingEffect() {
    if (!pendingEffect_) return;
    LivingObject* target = pendingTarget_;
    pendingEffect_ = false;
    pendingTarget_ = nullptr;
    pendingMessage_.reset();
    // Release counts a pending target as still in use, so the fields must be cleared first or the
    // kRemoved registration would stay.
    Release(target);
}

void LivingObject::FirePendingEffect() {
    if (!pendingEffect_) return;
    LivingObject* target = pendingTarget_;
    // The pending state moves into locals before anything starts, so a second event fires nothing
    // and the final Release no longer sees the target as pending.
    std::unique_ptr<SDamageEffectPacket> message = std::move(pendingMessage_);
    pendingEffect_ = false;
    pendingTarget_ = nullptr;
    EffectRunner* runner = StartEffectOn(target, message->effect);
    if (currentRunner_) {
        EffectRunner* previous = currentRunner_;
        currentRunner_ = nullptr;
        Release(previous);
    }
    currentRunner_ = runner;
    runner->Attach(this, EffectRunner::kEnded, 0);
    // With kDamageAtHit the target takes over the message and shows it at the runner's hit mark.
    // Otherwise the message served only for its effect number and is freed on return.
    if (message->flags & kDamageAtHit) target->DeferDamageUntilHit(runner, message.release());
    Release(target);
}

// Detaches from each notice of the subject that no remaining entry needs. If a target stops being
// the pending one but is also an attacker in attached_, its kActionPoint and kRemoved
// registrations both stay. Callers must take their own entry or field out first.
void LivingObject::Release(SubjectObserver* subject) {
    if (!subject) return;
    bool attacker = false, runner = false;
    for (const AttachedDamage& entry : attached_) {
        attacker = attacker || AsSubject(entry.attacker) == subject;
        runner = runner || (entry.runner && AsSubject(entry.runner) == subject);
    }
    const bool pending = pendingEffect_ && AsSubject(pendingTarget_) == subject;
    const bool current = currentRunner_ && AsSubject(currentRunner_) == subject;
    if (!attacker) subject->Detach(this, kActionPoint);
    if (!attacker && !pending) subject->Detach(this, kRemoved);
    if (!runner) subject->Detach(this, EffectRunner::kHitMark);
    if (!runner && !current) subject->Detach(this, EffectRunner::kEnded);
}

void LivingObject::OnNotify(SubjectObserver* subject, Message* message) {
    // A null message gets code 0 and goes to the base class with the other codes not handled here.
    const uint32_t code = message ? message->code : 0;
    if (code != kRemoved && code != EffectRunner::kHitMark && code != EffectRunner::kEnded && code != kActionPoint)
        return IDGameObject::OnNotify(subject, message);
    const bool fromRunner = code == EffectRunner::kHitMark || code == EffectRunner::kEnded;
    const bool show = code == kActionPoint || code == EffectRunner::kHitMark;
    // A runner may carry the damage of more than one message: every one of them is settled, so
    // that no entry keeps a runner that is gone. An attacker has one entry at most.
    std::vector<std::unique_ptr<SDamageEffectPacket>> settled;
    for (auto it = attached_.begin(); it != attached_.end();) {
        const bool match = fromRunner ? it->runner && AsSubject(it->runner) == subject
                                      : it->attacker && AsSubject(it->attacker) == subject;
        if (!match) {
            ++it;
            continue;
        }
        // The message is moved out and its entry erased before any damage is shown, so ShowDamage
        // runs with the list already settled.
        settled.push_back(std::move(it->message));
        it = attached_.erase(it);
        if (!fromRunner) break;
    }
    if (code == EffectRunner::kEnded && currentRunner_ && AsSubject(currentRunner_) == subject) currentRunner_ = nullptr;
    if (code == kRemoved && pendingEffect_ && AsSubject(pendingTarget_) == subject) {
        pendingEffect_ = false;
        pendingTarget_ = nullptr;
        pendingMessage_.reset();
    }
    if (code == kRemoved || code == EffectRunner::kEnded) {
        // The subject is going: nothing here may point at it any more.
        subject->Detach(this, 0, 1);
    } else {
        // The subject lives on and may still be needed: a runner past its hit mark can still be
        // currentRunner_, whose kEnded must arrive.
        Release(subject);
    }
    // If the runner ends or the attacker is removed first, show is false and the settled messages
    // are freed without a number appearing.
    if (show)
        for (const auto& damage : settled) ShowDamage(*damage);
}

// Waiting damage is discarded here, not shown. Everything is left empty, so the destructor's call
// after Dispose finds nothing to detach.
void LivingObject::LetGoOfAll() {
    std::vector<AttachedDamage> entries = std::move(attached_);
    attached_.clear();
    for (AttachedDamage& entry : entries) {
        if (entry.runner) entry.runner->Detach(this, 0, 1);
        if (entry.attacker) entry.attacker->Detach(this, 0, 1);
    }
    if (currentRunner_) currentRunner_->Detach(this, 0, 1);
    currentRunner_ = nullptr;
    if (pendingTarget_) pendingTarget_->Detach(this, 0, 1);
    pendingTarget_ = nullptr;
    pendingEffect_ = false;
    pendingMessage_.reset();
}

void LivingObject::Dispose() {
    // Comes before the base class sends kRemoved: an object that is its own target or attacker
    // would otherwise receive its own notice.
    LetGoOfAll();
    IDGameObject::Dispose();
}
