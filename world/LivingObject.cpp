#include "world/LivingObject.h"

#include <limits>

#include "app/Message.h"
#include "graphics/YPFState.h"
#include "net/packets/SDamageEffectPacket.h"

DEFINE_CLASS_RECORD(LivingObject, IDGameObject)

LivingObject::LivingObject(uint32_t direction, uint32_t id, const char16_t* name, int32_t tileX, int32_t tileY)
    : IDGameObject(id, name, tileX, tileY), direction_(direction) {}

void LivingObject::SetPosition(int32_t x, int32_t y) {
    IDGameObject::SetPosition(x, y);
    UpdateAnchor();
}

void LivingObject::SetDirection(uint32_t direction) {
    if (direction == direction_) return;
    direction_ = direction;
    UpdateAnimation();
}

void LivingObject::PlayMotion(uint32_t, uint16_t) {
    if (!actionPointPending_) return;
    actionPointPending_ = false;
    Message message(kActionPoint);
    Notify(&message);
}

int32_t LivingObject::EndAction() { return GetPlayingAction(); }

void LivingObject::SetTargetedTime(uint32_t ms) { targetedTime_ = ms; }

void LivingObject::SetLastingEffect(uint16_t) {}

void LivingObject::FirePendingEffect() {}

EffectRunner* LivingObject::PlayAction(LivingObject*, uint32_t, uint8_t motion, uint16_t, uint16_t speed, bool) {
    if (motion != 0) PlayMotion(motion, speed);
    return nullptr;
}

EffectRunner* LivingObject::PlayActionOnTile(const Point*, uint32_t, uint8_t motion, uint16_t, uint16_t speed, bool) {
    if (motion != 0) PlayMotion(motion, speed);
    return nullptr;
}

void LivingObject::ShowDamage(const SDamageEffectPacket&) {}

void LivingObject::DeferDamageUntilHit(EffectRunner*, SDamageEffectPacket* message) { delete message; }

void LivingObject::DeferDamageUntilActionPoint(LivingObject*, SDamageEffectPacket* message) { delete message; }

void LivingObject::SetPendingEffect(LivingObject*, SDamageEffectPacket* message) { delete message; }

int32_t LivingObject::GetPlayingAction() const { return animation_ ? animation_->GetAction() : kNoAction; }

void LivingObject::UpdateAnchor() {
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

void LivingObject::LabelPosition(bool walking, int32_t standingTop, Point& out) {
    if (walking) {
        Rect bounds;
        GetBounds(bounds);
        MakePoint(out, anchor_.x, position_.y + bounds.top);
        return;
    }
    MakePoint(out, position_.x, position_.y + (standingTop == std::numeric_limits<int32_t>::max() ? 0 : standingTop));
}
