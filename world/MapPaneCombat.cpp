// The map screen's side of fights: motions, effects and damage the server reports, the dying set
// (an object killed stays until its death effect ends or, at the latest, a moment later), the
// hits shown on living objects, and the effects the map itself places. Every id comes from the
// server: an id nobody has is asked for, and an object of the wrong class is never acted on.
#include <cstdio>

#include "app/Message.h"
#include "app/UserProfile.h"
#include "net/packets/SCancelCastSpellPacket.h"
#include "net/packets/SDamageEffectPacket.h"
#include "net/packets/SDieObjectsPacket.h"
#include "net/packets/SEffectPacket.h"
#include "net/packets/SMotionPacket.h"
#include "ui/core/PaneMan.h"
#include "world/CorpseObject.h"
#include "world/EffectDesc.h"
#include "world/EffectRunner.h"
#include "world/HitBarObject.h"
#include "world/LivingObject.h"
#include "world/MapData.h"
#include "world/MapPane.h"
#include "world/MonsterObject.h"
#include "world/ObjectList.h"
#include "world/UserObject.h"

namespace {

// The damage waits for a projectile that starts at the source's action point.
constexpr uint8_t kHeldForProjectile = 1u << 6;

uint32_t UserID() {
    const UserObject* user = UserObject::Instance();
    return user ? user->GetID() : 0;
}

bool EffectsShown() {
    const UserProfile* profile = UserProfile::Instance();
    return !profile || profile->effect != 0;
}

Point TileOf(const SDamageEffectPacket::Target& field) {
    Point tile;
    MakePoint(tile, field.x, field.y);
    return tile;
}

// The colour of a number: who hit whom, and whether it landed. -1: no number for this pair.
int32_t HitStyle(bool hit, uint32_t attackerId, LivingObject* target) {
    const uint32_t user = UserID();
    const bool byUser = user != 0 && attackerId == user;
    const bool onUser = user != 0 && target->GetID() == user;
    const bool onMonster = target->IsKindOf(&MonsterObject::classRecord);
    if (byUser) return hit ? HitBarObject::kHitByUser : HitBarObject::kMissByUser;
    if (onUser) return hit ? HitBarObject::kHitOnUser : HitBarObject::kMissOnUser;
    if (onMonster) return hit ? HitBarObject::kHitOnMonster : HitBarObject::kMissOnMonster;
    return -1;
}

// Null, and the message logged, for a known object that is not a living one.
LivingObject* AsLiving(GameObject* object, const char* what, uint32_t id) {
    if (!object) return nullptr;
    if (object->IsKindOf(&LivingObject::classRecord)) return static_cast<LivingObject*>(object);
    std::fprintf(stderr, "map screen: %s %u refused\n", what, id);
    return nullptr;
}

// The runners start and end themselves: nobody keeps them but to watch their end.
EffectRunner* RunOn(LivingObject* owner, uint16_t effect) { return new EffectRunner(owner, nullptr, effect, false); }
EffectRunner* RunAt(const Point& tile, uint16_t effect) { return new EffectRunner(&tile, static_cast<const Point*>(nullptr), effect); }
EffectRunner* RunBetween(const Point& from, const Point& to, uint16_t effect) { return new EffectRunner(&from, &to, effect); }
EffectRunner* RunToTile(LivingObject* owner, const Point& to, uint16_t effect) { return new EffectRunner(owner, &to, effect); }
EffectRunner* RunToObject(const Point& from, LivingObject* target, uint16_t effect) { return new EffectRunner(&from, target, effect); }

}  // namespace

// ---- The dying set ----------------------------------------------------------------------

void MapPane::FinishDying(uint32_t id) {
    dying_.erase(id);
    GameObject* object = objects_->FindByID(id);
    // The player's own character stays: its death is the player's to handle.
    if (object && object->IsKindOf(&UserObject::classRecord)) return;
    if (object && object->IsKindOf(&MonsterObject::classRecord)) {
        auto* monster = static_cast<MonsterObject*>(object);
        Point at;
        monster->GetPosition(at);
        AddObject(new CorpseObject(monster->Look(), monster->GetDirection(), at.x, at.y));
    }
    // Making the corpse removes nothing, but look again all the same.
    RemoveObject(objects_->FindByID(id));
}

bool MapPane::FinishDyingIfPending(uint32_t id) {
    if (!IsDying(id)) return false;
    FinishDying(id);
    return true;
}

void MapPane::OnNotify(SubjectObserver* subject, Message* message) {
    if (message->code == IDGameObject::kTileChanged || message->code == IDGameObject::kRemoved) {
        OnTargetNotice(subject, message);
        return;
    }
    auto* runner = dynamic_cast<EffectRunner*>(subject);
    if (message->code != EffectRunner::kWantsRemoval || !runner) {
        SubjectObserver::OnNotify(subject, message);
        return;
    }
    runner->Detach(this, EffectRunner::kWantsRemoval);
    LivingObject* owner = runner->GetOwner();
    if (owner && IsDying(owner->GetID())) FinishDying(owner->GetID());
}

// ---- Hits -------------------------------------------------------------------------------

void MapPane::ShowHit(LivingObject* target, uint32_t attackerId, bool hit, uint16_t motion, uint16_t effect,
                      bool showNumber, uint32_t amount, uint16_t sound, uint16_t speed) {
    if (!target) return;
    if (motion != 0) target->PlayMotion(motion, speed);
    EffectRunner* runner = effect != 0 ? RunOn(target, effect) : nullptr;
    if (showNumber) {
        Message newer(LivingObject::kHitShown);
        target->Notify(&newer);
        const int32_t style = HitStyle(hit, attackerId, target);
        if (style >= 0) AddObject(new HitBarObject(target, static_cast<uint8_t>(style), amount));
    }
    if (sound != 0) {
        Point at;
        target->GetPosition(at);
        AddSound(sound, 0, at.x, at.y);
    }
    // The death effect's end finishes a dying target early; a runner ends before anything can
    // be told after it ('ERwr' comes before it goes), and the registration goes with it.
    if (runner && IsDying(target->GetID())) runner->Attach(this, EffectRunner::kWantsRemoval, 0);
}

// ---- Messages ---------------------------------------------------------------------------

void MapPane::OnMotion(const SMotionPacket& packet) {
    const uint32_t id = packet.objectId;
    if (id != 0 && id == UserID() && packet.motion != 0 && actionState_ == 1) SetActionState(2);
    GameObject* object = objects_->FindByID(id);
    if (!object) {
        RequestMissing(id);
        return;
    }
    LivingObject* living = AsLiving(object, "motion of an object that does not move", id);
    if (!living) return;
    living->PlayMotion(packet.motion, packet.speed);
    if (packet.value != 0) {
        Point at;
        living->GetPosition(at);
        AddSound(packet.value, 0, at.x, at.y);
    }
}

void MapPane::OnEffect(const SEffectPacket& packet) {
    const uint32_t sourceId = packet.first.id;
    const uint32_t targetId = packet.second.id;
    const Point sourceTile = TileOf(packet.first);
    const Point targetTile = TileOf(packet.second);
    const uint16_t effect = packet.effect;
    GameObject* sourceObject = sourceId ? objects_->FindByID(sourceId) : nullptr;
    GameObject* targetObject = targetId ? objects_->FindByID(targetId) : nullptr;
    const bool travels = effect != 0 && IsDirected(effect);
    if (!sourceObject) {
        if (sourceId != 0) {
            RequestMissing(sourceId);
        } else if (targetId == 0 && packet.first.isPlace) {
            if (travels)
                RunBetween(targetTile, sourceTile, effect);
            else
                RunAt(sourceTile, effect);
        } else if (targetObject && effect != 0) {
            LivingObject* target = AsLiving(targetObject, "effect on an object that does not live", targetId);
            if (!target) return;
            if (travels)
                RunToTile(target, sourceTile, effect);
            else
                RunAt(sourceTile, effect);
        }
        return;
    }
    LivingObject* source = AsLiving(sourceObject, "effect from an object that does not live", sourceId);
    if (!source || !EffectsShown() || effect == 0) return;
    if (!targetObject) {
        if (travels)
            RunToObject(targetTile, source, effect);
        else
            RunOn(source, effect);
        return;
    }
    // Both known: the caster's effect, travelling from the source to the target or shown on it.
    LivingObject* target = AsLiving(targetObject, "effect on an object that does not live", targetId);
    if (!target) return;
    if (travels)
        new EffectRunner(source, target, effect, false);
    else
        RunOn(target, effect);
}

void MapPane::OnDamage(SDamageEffectPacket& packet) {
    const uint32_t sourceId = packet.first.id;
    const uint32_t targetId = packet.second.id;
    const Point sourceTile = TileOf(packet.first);
    const Point targetTile = TileOf(packet.second);
    const uint16_t effect = packet.effect;
    if (targetId != 0 && IsDying(targetId)) return;
    if (sourceId != 0 && sourceId == UserID() && packet.motion != 0 && actionState_ == 1) SetActionState(2);
    GameObject* sourceObject = sourceId ? objects_->FindByID(sourceId) : nullptr;
    GameObject* targetObject = targetId ? objects_->FindByID(targetId) : nullptr;
    const bool travels = effect != 0 && IsDirected(effect);
    LivingObject* source = AsLiving(sourceObject, "damage from an object that does not live", sourceId);
    if (sourceObject && !source) return;
    if (!targetObject) {
        if (targetId != 0) {
            RequestMissing(targetId);
        } else if (sourceId == 0) {
            if (travels)
                RunBetween(sourceTile, targetTile, effect);
            else
                RunAt(targetTile, effect);
        } else if (source) {
            source->PlayActionOnTile(&targetTile, packet.flags, packet.motion, effect, packet.speed, true);
        }
        return;
    }
    LivingObject* target = AsLiving(targetObject, "damage on an object that does not live", targetId);
    if (!target) return;
    if ((packet.flags & SDamageEffectPacket::kDetail) && packet.life == 0) {
        dying_.insert(targetId);
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kDyingTimer, kDyingMs, targetId, 0);
    }
    if (!source) {
        if (effect != 0) {
            if (travels)
                RunToObject(sourceTile, target, effect);
            else
                RunOn(target, effect);
        }
        target->ShowDamage(packet);
        return;
    }
    if ((packet.flags & kHeldForProjectile) && travels) {
        // The projectile starts at the source's action point; the message goes with it.
        packet.SetAutoDelete(false);
        source->SetPendingEffect(target, &packet);
        source->PlayAction(target, packet.flags, packet.motion, effect, packet.speed, false);
        return;
    }
    EffectRunner* runner = source->PlayAction(target, packet.flags, packet.motion, effect, packet.speed, true);
    if (source != target) {
        if ((packet.flags & LivingObject::kDamageAtHit) && effect != 0) {
            if (runner) {
                packet.SetAutoDelete(false);
                target->DeferDamageUntilHit(runner, &packet);
            }
            return;
        }
        if (!(packet.flags & LivingObject::kDamageAtHit) && packet.motion != 0) {
            packet.SetAutoDelete(false);
            target->DeferDamageUntilActionPoint(source, &packet);
            return;
        }
    }
    target->ShowDamage(packet);
}

void MapPane::OnDie(const SDieObjectsPacket& packet) {
    GameObject* object = objects_->FindByID(packet.objectId);
    // A killing blow shown: its own timer or its death effect ends it.
    if (object && object->IsKindOf(&LivingObject::classRecord) && IsDying(packet.objectId)) return;
    FinishDying(packet.objectId);
}

void MapPane::OnCancelCast(const SCancelCastSpellPacket& packet) {
    GameObject* object = objects_->FindByID(packet.value);
    if (!object) {
        RequestMissing(packet.value);
        return;
    }
    if (LivingObject* living = AsLiving(object, "cancelled cast of an object that does not live", packet.value))
        living->EndAction();
}

// ---- The map's own effects ----------------------------------------------------------------

void MapPane::SpawnMapEffects(const Rect& now, const Rect& old) {
    if (!map_) return;
    std::vector<uint32_t> entering;
    map_->GetEffectsEntering(now, old, entering);
    for (uint32_t i : entering) {
        uint16_t number = 0;
        int16_t x = 0, y = 0;
        uint16_t elevation = 0;
        if (!map_->GetEffect(i, &number, &x, &y, &elevation)) continue;
        Point pixel;
        MakePoint(pixel, x, y);
        // It observes the map to end with it.
        EffectRunner::StartMapEffect(pixel, static_cast<int16_t>(elevation), number);
    }
}
