/*
 * Plays a dead monster's last moments as a chain of callbacks. The constructor starts the death
 * action, its end calls OnDeathEnd, and that starts the timer; OnTimer then raises fadeStep_ and
 * sets itself again until it asks the map to remove the corpse. fadeStep_ also steers drawing: at
 * 0 the body is solid and has a shadow, above 0 it is translucent and has none.
 */
#include "world/CorpseObject.h"

#include <string>

#include "app/FunctionObject.h"
#include "app/UITrace.h"
#include "graphics/MonsterImageLib.h"
#include "graphics/YPFObject.h"
#include "graphics/YPFState.h"
#include "ui/core/PaneMan.h"
#include "world/EffectDesc.h"
#include "world/EffectRunner.h"
#include "world/LivingObject.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(CorpseObject, GameObject)

namespace {

void Trace(const char* what, const Point& at) {
    if (UITrace::IsOn())
        UITrace::Record(std::string("corpse ") + what + " " + std::to_string(at.x) + " " + std::to_string(at.y));
}

}  // namespace

CorpseObject::CorpseObject(const MonsterLook& look, uint32_t direction, int32_t x, int32_t y)
    : GameObject(x, y), look_(look), direction_(direction) {
    layer_ = 0;
    animation_.reset(MonsterImageLib::CreateState(
        look_, direction_, new PlainMemberFunctionObject<CorpseObject>(this, &CorpseObject::OnFrame)));
    UpdateZOrder();
    Trace("made", position_);
    // The direction is added to the base action, so direction 2 plays action 66.
    if (animation_)
        animation_->PlayAction(static_cast<uint16_t>(kDeathAction + direction_), 100.0f,
                               new PlainMemberFunctionObject<CorpseObject>(this, &CorpseObject::OnDeathEnd));
}

CorpseObject::~CorpseObject() {
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
}

// Steps 1 to 5 give 24, 18, 12, 6 and 0, the fraction being cut off. A step above 5 would go
// negative and not fit the result; OnTimer stops at 5.
uint8_t CorpseObject::FadeAlpha(int32_t step) { return static_cast<uint8_t>(31 - step * 0.2 * 31); }

void CorpseObject::OnFrame(uint32_t frame) {
    GameObject::OnFrameChanged(frame);
    if (!animation_ || animation_->GetAction() < 0) return;
    const int32_t code = static_cast<int16_t>(MonsterImageLib::GetActionElemEvent(
        look_, static_cast<uint32_t>(animation_->GetAction()), static_cast<int16_t>(animation_->GetActionElemIndex())));
    // Codes from kActionPointEvent up carry an effect id offset by one: the base code itself gives
    // -1 and starts nothing, the next gives effect 0. Lower codes are the effect id as they stand.
    const int32_t effect = code >= LivingObject::kActionPointEvent ? code - LivingObject::kActionPointEvent - 1 : code;
    if (effect < 0 || effect >= EffectDesc::kIdLimit) return;
    new EffectRunner(&position_, int16_t{0}, static_cast<uint16_t>(effect));
}

void CorpseObject::OnDeathEnd(uint32_t result) {
    // Cut off only by the corpse going: nothing more to do then.
    if (result != 1 || !animation_) return;
    animation_->SetState(static_cast<uint16_t>(kLyingState + direction_));
    // Step 0 draws solid, so the body lies for one 50 ms tick before it starts to fade.
    fadeStep_ = 0;
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kFadeTimer, kFadeStepMs, 0, 0);
}

void CorpseObject::OnTimer(uint32_t id, uint32_t, uint32_t) {
    if (id != kFadeTimer) return;
    // The first five ticks raise the step to 5 and the sixth removes the corpse, about 300 ms
    // after the death action ended. The return follows at once, so the corpse is not touched after
    // its removal.
    if (fadeStep_ >= kFadeSteps) {
        if (MapPane* map = MapPane::Instance()) map->RemoveObject(this);
        return;
    }
    ++fadeStep_;
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kFadeTimer, kFadeStepMs, 0, 0);
}

void CorpseObject::Dispose() {
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    // The flag keeps a repeated Dispose from tracing the end twice.
    if (!gone_) Trace("gone", position_);
    gone_ = true;
    GameObject::Dispose();
}

Image* CorpseObject::GetCurrentImage() {
    return animation_ ? MonsterImageLib::GetFrameImage(look_, animation_->GetFrame()) : nullptr;
}

void CorpseObject::GetBounds(Rect& out) {
    out = Rect{};
    if (animation_) MonsterImageLib::GetFrameRect(look_, animation_->GetFrame(), out);
}

// Tests only the corpse's position, not the area of its picture; the vertical coordinate goes
// first.
bool CorpseObject::IsOutside(const Rect& rect) { return !Rect::Contains(position_.y, position_.x, rect); }

int16_t CorpseObject::GetHeight() {
    return animation_ ? MonsterImageLib::GetZHeight(look_, animation_->GetFrame()) : int16_t{0};
}

void CorpseObject::Draw(int32_t offsetTop, int32_t offsetLeft) {
    if (!animation_) return;
    YPFDrawInfo info;
    animation_->GetDrawInfo(info);
    const int32_t top = position_.y + offsetTop, left = position_.x + offsetLeft;
    if (fadeStep_ == 0)
        MonsterImageLib::Draw(look_, top, left, info, 0, 0);
    else
        MonsterImageLib::DrawTranslucent(look_, top, left, info, FadeAlpha(fadeStep_));
}

void CorpseObject::DrawShadow(int32_t offsetTop, int32_t offsetLeft) {
    if (!animation_ || fadeStep_ != 0) return;
    YPFDrawInfo info;
    animation_->GetDrawInfo(info);
    MonsterImageLib::DrawShadow(look_, position_.y + offsetTop, position_.x + offsetLeft, info);
}
