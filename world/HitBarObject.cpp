#include "world/HitBarObject.h"

#include "world/LivingObject.h"

DEFINE_CLASS_RECORD(HitBarObject, GameObject)

HitBarObject::HitBarObject(LivingObject* target, uint8_t colourType, uint32_t value)
    : GameObject(0, 0), colourType_(colourType), value_(value) {
    Point at;
    target->GetPosition(at);
    SetPosition(at.x, at.y);
}

void HitBarObject::GetBounds(Rect& out) { out = Rect{}; }
bool HitBarObject::IsOutside(const Rect&) { return false; }
void HitBarObject::Draw(int32_t, int32_t) {}
void HitBarObject::DrawShadow(int32_t, int32_t) {}
void HitBarObject::UpdateAnimation() {}
int16_t HitBarObject::GetHeight() { return 0; }
