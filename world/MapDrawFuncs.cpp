/*
 * Visits the registered objects once per pass. Visit answers 0 to go on and 1 once a search has
 * its object. The group hooks set the depth state of the canvas around the layers, so the drawing
 * passes rely on being called in group order. The removal pass only collects while walking and
 * acts in Finish.
 */
#include "world/MapDrawFuncs.h"

#include "graphics/Canvas.h"
#include "graphics/YPFState.h"
#include "world/EffectObject.h"
#include "world/GameObject.h"
#include "world/MapPane.h"
#include "world/MultiStateObject.h"
#include "world/TilePixels.h"
#include "world/UserObject.h"

MapDrawFunc::MapDrawFunc(int32_t offsetTop, int32_t offsetLeft)
    : canvas_(Canvas::GetCurrent()), offsetTop_(offsetTop), offsetLeft_(offsetLeft) {}

void MapDrawFunc::BeginGroup0() {
    if (!canvas_) return;
    canvas_->SetDepthMode(DepthMode::PerPixel);
    canvas_->SetDepthWrite(1);
}

void MapDrawFunc::BeginGroup1() {
    if (canvas_) canvas_->SetDepthWrite(0);
}

void MapDrawFunc::EndGroup1() {
    if (canvas_) canvas_->SetDepthMode(DepthMode::Off);
}

void MapDrawFunc::DrawVisited() {
    // The depth has to be set before Draw, so that the object's pixels are compared at its own
    // depth.
    if (canvas_) canvas_->SetDepthOffset(object->GetDepth());
    object->Draw(offsetTop_, offsetLeft_);
}

uint32_t DrawNoBlendsFunc::Visit() {
    if (object->GetLayer() == 1) return 0;
    // Without a player's character Instance is null, which matches no visited object, so nothing
    // is drawn.
    if (isolated_ && object != static_cast<GameObject*>(UserObject::Instance())) return 0;
    DrawVisited();
    return 0;
}

uint32_t DrawBlendsFunc::Visit() {
    if (object->GetLayer() != 1) return 0;
    if (isolated_) {
        const auto* effect = dynamic_cast<EffectObject*>(object);
        const UserObject* user = UserObject::Instance();
        if (!effect || !user || effect->GetOwner() != static_cast<const LivingObject*>(user)) return 0;
    }
    DrawVisited();
    return 0;
}

DrawShadowFunc::DrawShadowFunc(int32_t offsetTop, int32_t offsetLeft) : offsetTop_(offsetTop), offsetLeft_(offsetLeft) {
    if (Canvas* canvas = Canvas::GetCurrent()) {
        canvas->SetDepthMode(DepthMode::Constant);
        // 0x8001 held in an int16_t is -32767, one above the type's minimum.
        canvas->SetDepth(MapPane::kShadowDepth);
    }
}

uint32_t DrawShadowFunc::Visit() {
    object->DrawShadow(offsetTop_, offsetLeft_);
    return 0;
}

uint32_t DisposeOutOfFunc::Visit() {
    if (object->IsOutside(rect_)) outside_.push_back(object);
    return 0;
}

void DisposeOutOfFunc::Finish() {
    MapPane* map = MapPane::Instance();
    // Removing here and not in Visit leaves the registry unchanged while it is being walked.
    for (GameObject* o : outside_)
        if (map) map->RemoveObject(o);
    outside_.clear();
}

FindMultiStateObjectFunc::FindMultiStateObjectFunc(int32_t tileX, int32_t tileY) {
    MakePoint(centre_, TileToPixelX(tileX), TileToPixelY(tileY));
}

uint32_t FindMultiStateObjectFunc::Visit() {
    // The class check has to come first, because the static_cast below checks nothing itself.
    if (!object->IsKindOf(&IDMultiStateObject::classRecord)) return 0;
    Point at;
    object->GetPosition(at);
    if (at.x != centre_.x || at.y != centre_.y) return 0;
    found = static_cast<IDMultiStateObject*>(object);
    return 1;
}
