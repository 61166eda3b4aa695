/*
 * Runs a creature's sprite through one animation player, animation_, which the walking, motion,
 * frame and drawing code share. WalkStep plays the walk action and moves the logical tile at once;
 * when the action has run out, OnWalkStepEnd snaps the pixels to that tile, sets a rest state and
 * starts the timer that OnTimer answers with the idle state. A separate pair of timers moves
 * pulse_ up and down, and Draw uses it as the alpha of a pulsing hidden monster. OnFrame turns
 * animation elements into action events while an effect or action point is pending.
 */
#include "world/MonsterObject.h"

#include <limits>

#include "app/FunctionObject.h"
#include "graphics/MonsterImageLib.h"
#include "graphics/YPFObject.h"
#include "graphics/YPFState.h"
#include "ui/core/PaneMan.h"
#include "world/Direction.h"
#include "world/MapPane.h"
#include "world/TargetBlink.h"
#include "world/TilePixels.h"

DEFINE_CLASS_RECORD(MonsterObject, LivingObject)

MonsterObject::MonsterObject(uint32_t kind, uint8_t range, const MonsterLook& look, uint32_t direction, uint32_t id,
                             const char16_t* name, int32_t tileX, int32_t tileY, uint16_t speed)
    : LivingObject(direction, id, name, tileX, tileY), kind_(kind), range_(range), look_(look) {
    speed_ = speed;
    layer_ = 0;
    animation_.reset(MonsterImageLib::CreateState(
        look_, direction_, new PlainMemberFunctionObject<MonsterObject>(this, &MonsterObject::OnFrame)));
    UpdateZOrder();
    UpdateAnchor();
    UpdateAnimation();
    // The zero delay leaves the start of the effect to OnTimer, which calls SetLastingEffect.
    if (look_.flags & MonsterLook::kLastingEffect)
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kLastingEffectTimer, 0, 0, 0);
    // Both bits count here: visibility 0x4 starts the pulse timers, 0x5 does not.
    const bool pulses = IsHidden() && !(look_.visibility & kTransparent) && (look_.visibility & kPulsing);
    PaneMan* panes = PaneMan::Instance();
    if (pulses && panes) {
        pulseDue_ = panes->Now();
        panes->SetRhythmTimer(this, kPulseDownTimer, pulseDue_, kPulseStepMs);
    }
}

MonsterObject::~MonsterObject() {
    // Dispose makes the same call; repeating it here covers an object destroyed without Dispose,
    // so that no timer fires on a dead receiver.
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
}

// Kinds 3 to 5 rest in the same states as 0 to 2: kind 4 facing direction 3 gives 48 + 3 = 51. An
// unknown kind gives state 1 whatever the direction.
uint16_t MonsterObject::RestState(uint32_t walkKind, uint32_t direction) {
    switch (walkKind) {
        case 0:
        case 3: return static_cast<uint16_t>(32 + direction);
        case 1:
        case 4: return static_cast<uint16_t>(48 + direction);
        case 2:
        case 5: return static_cast<uint16_t>(64 + direction);
        default: return 1;
    }
}

// ---- Timers -----------------------------------------------------------------------------

void MonsterObject::OnTimer(uint32_t id, uint32_t, uint32_t) {
    PaneMan* panes = PaneMan::Instance();
    if (id == kRestTimer) {
        UpdateAnimation();
    } else if (id == kLastingEffectTimer) {
        SetLastingEffect(look_.lastingEffect);
    } else if (id == kPulseDownTimer) {
        // The first tick takes pulse_ from 10 to 9, which is not above kPulseLow, so the next tick
        // rises. From then on it swings between 10 and 31, 21 steps or 840 ms each way. Each tick
        // arms just one follow-up timer, so the two directions never run together.
        --pulse_;
        if (panes) panes->SetRhythmTimer(this, pulse_ > kPulseLow ? kPulseDownTimer : kPulseUpTimer, pulseDue_, kPulseStepMs);
    } else if (id == kPulseUpTimer) {
        ++pulse_;
        if (panes) panes->SetRhythmTimer(this, pulse_ >= kPulseHigh ? kPulseDownTimer : kPulseUpTimer, pulseDue_, kPulseStepMs);
    }
}

void MonsterObject::Dispose() {
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    LivingObject::Dispose();
}

// ---- Walking ----------------------------------------------------------------------------

void MonsterObject::SnapToTile() { SetPosition(TileToPixelX(tile_.x), TileToPixelY(tile_.y)); }

void MonsterObject::WalkStep(uint32_t walkKind) {
    SnapToTile();
    // A rest timer left from the previous step would set the idle state in the middle of this
    // walk.
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, static_cast<int32_t>(kRestTimer), false, 0, false, 0);
    // Starting this action can cut off an unfinished step, whose OnWalkStepEnd then snaps to
    // tile_. The tile must therefore still be the old one here, which is why SetTile comes last.
    if (animation_)
        animation_->PlayAction(static_cast<uint16_t>(kWalkAction + direction_), speed_,
                               new SingleParamMemberFunctionObject<MonsterObject, uint32_t>(
                                   this, &MonsterObject::OnWalkStepEnd, walkKind));
    // The pixel position stays on the old tile: the walk action carries the sprite over.
    const Point step = GetDirectionStep(static_cast<int32_t>(direction_));
    SetTile(tile_.x + step.x, tile_.y + step.y, false);
}

// The snap comes first for either result, because the walk action moved only the picture and
// position_ still lies on the tile the step began from.
void MonsterObject::OnWalkStepEnd(uint32_t result, uint32_t walkKind) {
    SnapToTile();
    // A cut-off step is ended by whoever cut it off (a new step, a new state), in the middle of
    // the animation player's own call: the monster must stay until that caller is done with it.
    if (result != 1) return;
    // Once the map has removed the monster, nothing more may be done with it, neither a rest state
    // nor a timer.
    if (MapPane* map = MapPane::Instance())
        if (map->RemoveIfOutOfView(this)) return;
    if (animation_) animation_->SetState(RestState(walkKind, direction_));
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kRestTimer, kRestMs, 0, 0);
}

// The idle state depends on direction_, so a turn shows only after this is called again.
void MonsterObject::UpdateAnimation() {
    if (animation_) animation_->SetState(static_cast<uint16_t>(kIdleState + direction_));
}

void MonsterObject::OnFrame(uint32_t frame) {
    LivingObject::OnFrameChanged(frame);
    // The element lookup is skipped unless something waits for an event, since this runs on every
    // frame change.
    if ((!pendingEffect_ && !actionPointPending_) || !animation_) return;
    YPFDrawInfo info;
    animation_->GetDrawInfo(info);
    // A directly shown frame belongs to no action, so there is no element whose event could be
    // looked up.
    if (info.direct) return;
    const auto code = static_cast<int16_t>(
        MonsterImageLib::GetActionElemEvent(look_, info.action, static_cast<int16_t>(info.element)));
    OnActionEvent(code, animation_->GetActionElemIndex() == animation_->GetActionElemCount(), false);
}

// ---- Motions ----------------------------------------------------------------------------

int32_t MonsterObject::MotionActionOf(uint8_t motion) {
    return static_cast<int32_t>(MonsterImageLib::GetMotionAction(0, direction_, motion));
}

// Setting the idle state first ends whatever was playing, including a walk, whose end handler
// snaps the sprite to its tile before the motion begins.
void MonsterObject::PlayMotion(uint32_t motion, uint16_t speed) {
    UpdateAnimation();
    if (animation_) animation_->PlayAction(static_cast<uint16_t>(MotionActionOf(static_cast<uint8_t>(motion))), speed);
    LivingObject::PlayMotion(motion, speed);
}

int32_t MonsterObject::EndAction() {
    // Read before the stop, so that the caller learns which action was cut off.
    const int32_t action = GetPlayingAction();
    if (animation_ && action >= kFirstCastAction && action <= kLastCastAction) animation_->StopAction();
    return action;
}

// The ranges reach past the 40 + direction that WalkStep plays. Label placement depends on this
// test, so a new walk action needs its numbers added here.
bool MonsterObject::IsWalking() const {
    const int32_t action = GetPlayingAction();
    return (action >= 40 && action <= 55) || (action >= 722 && action <= 729);
}

// ---- Frames and geometry ----------------------------------------------------------------

Image* MonsterObject::GetCurrentImage() {
    return animation_ ? MonsterImageLib::GetFrameImage(look_, animation_->GetFrame()) : nullptr;
}

const MonsterFrameData* MonsterObject::GetFrameData() {
    MonsterImageLib* lib = MonsterImageLib::Instance();
    return lib && animation_ ? lib->GetFrameData(look_, animation_->GetFrame()) : nullptr;
}

// The rectangle is cleared first, so without an animation the caller gets an empty box instead of
// its old values.
void MonsterObject::GetBounds(Rect& out) {
    out = Rect{};
    if (animation_) MonsterImageLib::GetFrameRect(look_, animation_->GetFrame(), out);
}

int16_t MonsterObject::GetHeight() {
    return animation_ ? MonsterImageLib::GetZHeight(look_, animation_->GetFrame()) : int16_t{0};
}

// Judged by the tile the monster stands on, not by its sprite box, so during a step the
// destination tile already counts.
bool MonsterObject::IsOutside(const Rect& rect) { return !Rect::Contains(tile_.y, tile_.x, PixelRectToTiles(rect)); }

void MonsterObject::GetLabelPosition(Point& out) {
    MonsterImageLib* lib = MonsterImageLib::Instance();
    LabelPosition(IsWalking(), lib ? lib->GetTop(look_) : std::numeric_limits<int32_t>::max(), out);
}

void MonsterObject::GetTopOffset(Point& out) {
    Rect bounds;
    GetBounds(bounds);
    MakePoint(out, 0, bounds.top);
}

void MonsterObject::GetAnchorOffset(Point& out) {
    out = Point{};
    const int32_t action = GetPlayingAction();
    // A negative number means that no action is playing; the offset then stays zero.
    if (action < 0 || !animation_) return;
    MonsterImageLib::GetActionElemOffset(look_, static_cast<uint32_t>(action),
                                         static_cast<int16_t>(animation_->GetActionElemIndex()), out);
}

bool MonsterObject::IsHidden() { return (look_.flags & MonsterLook::kHidden) != 0; }

bool MonsterObject::IsPickable() { return !IsHidden() || (look_.visibility & kRevealed); }

// ---- Drawing ----------------------------------------------------------------------------

void MonsterObject::Draw(int32_t offsetTop, int32_t offsetLeft) {
    if (!animation_) return;
    YPFDrawInfo info;
    animation_->GetDrawInfo(info);
    const MapPane* map = MapPane::Instance();
    const bool hovered = map && map->GetLocator().kind == Locator::Object && map->GetLocator().object == this;
    // Stepped before the hidden test, so the blink keeps its time for a hidden monster too,
    // although only the opaque drawing shows it.
    StepTargetBlink(id_, blink_, blinkTime_);
    const int32_t top = position_.y + offsetTop, left = position_.x + offsetLeft;
    if (!IsHidden()) {
        MonsterImageLib::Draw(look_, top, left, info, hovered, blink_);
        return;
    }
    // The pulsing bit is tested before the transparent one. For a hidden monster, 0x4 gives the
    // current pulse level, 0x1 gives 0 and no bits give kHiddenAlpha, 10.
    const uint8_t alpha = (look_.visibility & kPulsing) ? pulse_ : (look_.visibility & kTransparent) ? 0 : kHiddenAlpha;
    MonsterImageLib::DrawTranslucent(look_, top, left, info, alpha);
}

void MonsterObject::DrawShadow(int32_t offsetTop, int32_t offsetLeft) {
    if (!animation_ || IsHidden()) return;
    YPFDrawInfo info;
    animation_->GetDrawInfo(info);
    MonsterImageLib::DrawShadow(look_, position_.y + offsetTop, position_.x + offsetLeft, info);
}
