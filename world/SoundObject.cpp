/*
 * Starts a sound effect on construction and then stays in the world as an object without picture,
 * height or animation.
 */
#include "world/SoundObject.h"

#include "graphics/SoundManager.h"

DEFINE_CLASS_RECORD(SoundObject, GameObject)

SoundObject::SoundObject(uint32_t effectId, uint16_t zOrder, int32_t x, int32_t y) : GameObject(x, y) {
    layer_ = kLayer;
    // An order above 32767 turns negative: 40000 becomes -25536.
    z_ = static_cast<int16_t>(zOrder);
    // Ids past the signed range name no effect; the manager plays only 0..1999.
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(static_cast<int32_t>(effectId));
}

void SoundObject::GetBounds(Rect& out) { out = Rect{}; }

// The bounds are empty, so the position itself is tested; Contains takes y before x.
bool SoundObject::IsOutside(const Rect& rect) { return !Rect::Contains(position_.y, position_.x, rect); }

void SoundObject::Draw(int32_t, int32_t) {}

void SoundObject::DrawShadow(int32_t, int32_t) {}

void SoundObject::UpdateAnimation() {}

int16_t SoundObject::GetHeight() { return 0; }
