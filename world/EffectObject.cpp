/*
 * Shows one effect image through the shared EffectImageLib, with the image number as library id
 * and the frame taken from the animation state that the constructor makes. The runner sets
 * position and elevation from outside; drawing adds the fixed draw offset to that position.
 * Without a library nothing is drawn, and the frame queries fall back to null, an empty rect or 0.
 */
#include "world/EffectObject.h"

#include "graphics/EffectImageLib.h"
#include "graphics/YPFState.h"
#include "world/LivingObject.h"

DEFINE_CLASS_RECORD(EffectObject, GameObject)

EffectObject::EffectObject(uint16_t image, uint32_t attach, uint32_t initialState, LivingObject* owner)
    : GameObject(0, 0), image_(image), owner_(owner) {
    const EffectImageLib* lib = EffectImageLib::Instance();
    layer_ = lib && lib->GetLayer(LibraryId()) == 0 ? 0 : 1;
    if (lib) animation_.reset(lib->CreateState(LibraryId(), initialState));
    if (attach == 1 && owner_) owner_->GetTopOffset(drawOffset_);
}

uint16_t EffectObject::CurrentFrame() const { return animation_ ? animation_->GetFrame() : 0; }

Image* EffectObject::GetCurrentImage() {
    const EffectImageLib* lib = EffectImageLib::Instance();
    return lib ? lib->GetFrameImage(LibraryId(), CurrentFrame()) : nullptr;
}

int16_t EffectObject::GetDepth() {
    // The unsigned subtraction wraps for a y above row 3168, and the cut to 16 bits restores the
    // sign: y 3200 gives 160, y 3136 gives -160.
    return static_cast<int16_t>(static_cast<uint16_t>((static_cast<uint32_t>(position_.y) - 3168u) * 5u));
}

void EffectObject::GetBounds(Rect& out) {
    out = Rect{};
    if (const EffectImageLib* lib = EffectImageLib::Instance()) lib->GetFrameRect(LibraryId(), CurrentFrame(), out);
}

bool EffectObject::IsOutside(const Rect&) { return false; }

void EffectObject::Draw(int32_t offsetTop, int32_t offsetLeft) {
    const EffectImageLib* lib = EffectImageLib::Instance();
    if (!lib || !animation_) return;
    YPFDrawInfo info;
    animation_->GetDrawInfo(info);
    lib->DrawState(LibraryId(), position_.y + drawOffset_.y + offsetTop, position_.x + drawOffset_.x + offsetLeft, info);
}

void EffectObject::DrawShadow(int32_t, int32_t) {}

void EffectObject::UpdateAnimation() {}

int16_t EffectObject::GetHeight() {
    const EffectImageLib* lib = EffectImageLib::Instance();
    return lib ? lib->GetZHeight(LibraryId(), CurrentFrame()) : 0;
}
