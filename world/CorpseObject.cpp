#include "world/CorpseObject.h"

DEFINE_CLASS_RECORD(CorpseObject, GameObject)

CorpseObject::CorpseObject(const MonsterLook& look, uint32_t direction, int32_t x, int32_t y)
    : GameObject(x, y), look_(look), direction_(direction) {}

void CorpseObject::GetBounds(Rect& out) { out = Rect{}; }
bool CorpseObject::IsOutside(const Rect&) { return false; }
void CorpseObject::Draw(int32_t, int32_t) {}
void CorpseObject::DrawShadow(int32_t, int32_t) {}
void CorpseObject::UpdateAnimation() {}
int16_t CorpseObject::GetHeight() { return 0; }
