/*
 * Draws one entry of the map's object table through the shared StaticObjImageLib, as a still piece
 * or an animation. An animated object asks for its player in the constructor; the image, bounds
 * and height then take the current frame from it, while drawing passes its whole draw info to the
 * library. Without the library the object has no image or bounds, its height is 0 and it draws
 * nothing.
 */
#include "world/StaticObject.h"

#include "graphics/ImageLib.h"
#include "graphics/StaticObjImageLib.h"
#include "graphics/YPFState.h"
#include "world/MapData.h"

DEFINE_CLASS_RECORD(StaticObject, GameObject)

StaticObject::StaticObject(uint32_t kind, uint16_t number, int32_t x, int32_t y)
    : GameObject(x, y), kind_(kind), number_(number) {
    const StaticObjImageLib* lib = StaticObjImageLib::Instance();
    if (lib && IsAnimated())
        animation_ = lib->CreateState(1, number_,
                                      new PlainMemberFunctionObject<GameObject>(this, &GameObject::OnFrameChanged));
    UpdateZOrder();
    if (!lib) {
        layer_ = 0;
    } else {
        // Layers other than 0 all become 1, so a library layer of 3 gives 1 here.
        layer_ = (IsAnimated() ? lib->GetAnimatedLayer(number_) != 0 : lib->GetStillLayer(number_) != 0) ? 1 : 0;
    }
}

uint16_t StaticObject::CurrentFrame() const {
    // Frame 0 stands in when there is no player, so an animated object without one still has an
    // image and bounds, though DrawWith skips it.
    if (!animation_) return 0;
    YPFDrawInfo info;
    animation_->GetDrawInfo(info);
    return info.frame;
}

Image* StaticObject::GetCurrentImage() {
    const StaticObjImageLib* lib = StaticObjImageLib::Instance();
    if (!lib) return nullptr;
    return IsAnimated() ? lib->GetAnimatedFrameImage(number_, CurrentFrame()) : lib->GetStillImage(number_);
}

void StaticObject::GetBounds(Rect& out) {
    out = Rect{};
    const StaticObjImageLib* lib = StaticObjImageLib::Instance();
    if (!lib) return;
    if (IsAnimated())
        lib->GetAnimatedFrameRect(number_, CurrentFrame(), out);
    else
        lib->GetStillRect(number_, out);
}

bool StaticObject::IsOutside(const Rect& rect) {
    Rect box;
    // The kind is reduced to 0 or 1 before it is narrowed: a plain cast would turn kind 256 into 0
    // and look up an animated object as a still piece.
    MapData::PieceBox(static_cast<uint8_t>(kind_ != 0), number_, position_.x, position_.y, box);
    return !Rect::Intersect(box, rect, nullptr);
}

void StaticObject::DrawWith(int32_t offsetTop, int32_t offsetLeft, AnimatedDrawer animated, StillDrawer still) {
    const StaticObjImageLib* lib = StaticObjImageLib::Instance();
    if (!lib) return;
    const int32_t top = position_.y + offsetTop, left = position_.x + offsetLeft;
    // The caller picks the pair of library methods, so picture and shadow share one position and
    // the same checks.
    if (!IsAnimated()) return (lib->*still)(number_, top, left);
    if (!animation_) return;
    YPFDrawInfo info;
    animation_->GetDrawInfo(info);
    (lib->*animated)(number_, top, left, info);
}

void StaticObject::Draw(int32_t offsetTop, int32_t offsetLeft) {
    DrawWith(offsetTop, offsetLeft, &StaticObjImageLib::DrawAnimated, &StaticObjImageLib::DrawStill);
}

void StaticObject::DrawShadow(int32_t offsetTop, int32_t offsetLeft) {
    DrawWith(offsetTop, offsetLeft, &StaticObjImageLib::DrawAnimatedShadow, &StaticObjImageLib::DrawStillShadow);
}

int16_t StaticObject::GetHeight() {
    const StaticObjImageLib* lib = StaticObjImageLib::Instance();
    if (!lib) return 0;
    if (!IsAnimated()) return lib->GetStillZHeight(number_);
    // The shown frame's height, so that the object is re-sorted as its frames change.
    StaticAnimInfo info;
    ImageLib* images = ImageLib::Instance();
    // Without a player, the image library or the animation's record, the height kept for the
    // object's number serves for all frames.
    if (!animation_ || !images || !lib->GetAnimInfo(number_, info)) return lib->GetAnimatedZHeight(number_);
    return images->GetZHeight(info.body, CurrentFrame());
}
