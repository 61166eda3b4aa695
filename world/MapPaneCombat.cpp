// The map screen's side of fights: hits shown on the living objects.
#include "world/HitBarObject.h"
#include "world/LivingObject.h"
#include "world/MapPane.h"
#include "world/MonsterObject.h"
#include "world/SoundObject.h"
#include "world/UserObject.h"
#include "world/EffectRunner.h"
#include "app/Message.h"

namespace {

// The colour of a number: who hit whom, and whether it landed. -1: no number for this pair.
int32_t HitStyle(bool hit, uint32_t attackerId, LivingObject* target) {
    const UserObject* user = UserObject::Instance();
    const bool byUser = user && attackerId == user->GetID();
    const bool onUser = user && target == static_cast<const LivingObject*>(user);
    const bool onMonster = target->IsKindOf(&MonsterObject::classRecord);
    if (byUser) return hit ? HitBarObject::kHitByUser : HitBarObject::kMissByUser;
    if (onUser) return hit ? HitBarObject::kHitOnUser : HitBarObject::kMissOnUser;
    if (onMonster) return hit ? HitBarObject::kHitOnMonster : HitBarObject::kMissOnMonster;
    return -1;
}

}  // namespace

void MapPane::ShowHit(LivingObject* target, uint32_t attackerId, bool hit, uint16_t motion, uint16_t effect,
                      bool showNumber, uint32_t amount, uint16_t sound, uint16_t speed) {
    if (!target) return;
    if (motion != 0) target->PlayMotion(motion, speed);
    if (effect != 0) new EffectRunner(target, nullptr, effect, false);
    if (showNumber) {
        Message shown(LivingObject::kHitShown);
        target->Notify(&shown);
        const int32_t style = HitStyle(hit, attackerId, target);
        if (style >= 0) AddObject(new HitBarObject(target, static_cast<uint8_t>(style), amount));
    }
    if (sound != 0) {
        Point at;
        target->GetPosition(at);
        AddObject(new SoundObject(sound, 0, at.x, at.y));
    }
}
