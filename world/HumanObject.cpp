/*
 * Keeps a character's look, pose and timers, and draws it through the character image library. The
 * constructor and SetAppearance pass a look as sent through Normalized into look_, and the later
 * choices of sprite and pose read that kept copy. Motions and poses go to the animation player,
 * which reports back through OnActionPoint; Draw and DrawShadow then read its current draw info.
 * OnTimer moves the pulse level, starts the lasting effect, chooses the idle pose again and ends
 * glide steps. The image library, the pane manager and the animation player can each be null, so
 * methods test for them before use.
 */
#include "world/HumanObject.h"

#include <cstdio>
#include <iterator>
#include <limits>

#include "app/FunctionObject.h"
#include "graphics/HumanImageLib.h"
#include "graphics/YPFObject.h"
#include "graphics/YPFState.h"
#include "ui/core/PaneMan.h"
#include "world/MapPane.h"
#include "world/TargetBlink.h"
#include "world/TilePixels.h"
#include "world/UserObject.h"

DEFINE_CLASS_RECORD(HumanObject, LivingObject)

namespace {

bool IsMonsterLook(const HumanLook& look) { return (look.flags & HumanLook::kMonsterForm) != 0; }

// Meant for a body number as sent. A kept monster look has had kMonsterFormBase taken off, so its
// body would fail this test.
bool InMonsterRange(uint16_t body) {
    return body >= HumanObject::kMonsterFormBase && body <= HumanObject::kMonsterFormEnd;
}

// The parts whose change rebuilds the body sprite.
bool SameSpriteKey(const HumanLook& a, const HumanLook& b) {
    // Colours, flags and the lasting effect are left out: a change in those alone replaces look_
    // without a call to UpdateBodyState.
    return a.gender == b.gender && a.job == b.job && a.style == b.style && a.body == b.body && a.hair == b.hair &&
           a.weapon == b.weapon && a.shield == b.shield;
}

// The effect number counts only while its flag is set. Reading it as 0 otherwise lets
// SetAppearance see a dropped flag as a change to effect 0.
uint16_t LastingOf(const HumanLook& look) {
    return (look.flags & HumanLook::kLastingEffect) ? look.lastingEffect : 0;
}

FunctionObject* FrameListener(HumanObject* object) {
    return new PlainMemberFunctionObject<HumanObject>(object, &HumanObject::OnActionPoint);
}

}  // namespace

// The look is normalized before the body runs, because IsMonsterForm, MakeBodyState and the pose
// all read look_. Virtual calls made here reach HumanObject's versions even while a derived
// character is being built. The lasting effect is left to a timer with no delay, and OnTimer
// starts it.
HumanObject::HumanObject(const HumanLook& look, uint8_t attributeA, uint8_t attributeB, uint8_t nameColorKind,
                         uint32_t direction, uint32_t id, const char16_t* name, uint16_t speedPercent, int32_t tileX,
                         int32_t tileY)
    : LivingObject(direction, id, name, tileX, tileY),
      look_(Normalized(look, id)),
      attributeA_(attributeA),
      attributeB_(attributeB) {
    speed_ = IsMonsterForm() ? 100.0f : speedPercent;
    static constexpr Color kNameColors[] = {
        {255, 255, 255, 255}, {254, 96, 96, 255}, {62, 184, 0, 255}, {34, 128, 255, 255}};
    // A kind past the end of the table keeps the opaque white that the field starts with, the same
    // colour as kind 0.
    if (nameColorKind < std::size(kNameColors)) nameColor_ = kNameColors[nameColorKind];
    layer_ = 0;
    if (HumanImageLib* lib = HumanImageLib::Instance())
        animation_.reset(lib->MakeBodyState(look_, direction_, FrameListener(this)));
    StartPulse();
    UpdateZOrder();
    UpdateAnchor();
    UpdateAnimation();
    if (look_.flags & HumanLook::kLastingEffect)
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kLastingEffectTimer, 0, 0, 0);
}

HumanObject::~HumanObject() {
    // The timers name this object as their receiver, so those set here are withdrawn before it
    // goes.
    KillPulse();
    if (PaneMan* panes = PaneMan::Instance())
        panes->KillTimer(this, static_cast<int32_t>(kGlideTimer), false, 0, false, 0);
}

// Example: monster form 16390 is kept as body 6, while monster form 5 lies outside the range and
// becomes kNoBody. Apply it once to a look as sent; a second pass would find 6 out of range and
// turn a good monster into kNoBody. Looks without the monster flag come back unchanged.
HumanLook HumanObject::Normalized(const HumanLook& look, uint32_t id) {
    HumanLook out = look;
    if (!IsMonsterLook(look)) return out;
    if (InMonsterRange(look.body)) {
        out.body = static_cast<uint16_t>(look.body - kMonsterFormBase);
    } else {
        std::fprintf(stderr, "character %u: monster form %u names no monster; it is not drawn\n", id, look.body);
        out.body = kNoBody;
    }
    return out;
}

uint32_t HumanObject::Now() { return WorldNow(); }

// ---- Timers -----------------------------------------------------------------------------

void HumanObject::StartPulse() {
    // The invisible bit wins over the pulse bit: with the hidden flag set, second flags of 4 pulse
    // and 5 do not.
    const bool pulses = (look_.flags & HumanLook::kHidden) && (look_.secondFlags & kPulseWhileHidden) &&
                        !(look_.secondFlags & kInvisibleWhileHidden);
    if (!pulses) return;
    if (PaneMan* panes = PaneMan::Instance()) {
        // The rhythm starts from the present clock. OnTimer hands over the same pulseDue_ and step
        // length whenever it sets the next step.
        pulseDue_ = panes->Now();
        panes->SetRhythmTimer(this, kPulseUpTimer, pulseDue_, kPulseStepMs);
    }
}

// Either timer may be the one outstanding, depending on whether the level was rising or falling,
// so both are killed.
void HumanObject::KillPulse() {
    PaneMan* panes = PaneMan::Instance();
    if (!panes) return;
    panes->KillTimer(this, static_cast<int32_t>(kPulseUpTimer), false, 0, false, 0);
    panes->KillTimer(this, static_cast<int32_t>(kPulseDownTimer), false, 0, false, 0);
}

void HumanObject::OnTimer(uint32_t id, uint32_t a, uint32_t) {
    uint32_t next = 0;
    if (id == kPulseUpTimer) {
        // The level climbs from 10 to 31 in 21 ticks and then falls back in another 21, so at 40
        // ms a tick one full pulse takes about 1.7 seconds. The turn is made by naming the other
        // timer as the next one.
        ++pulse_;
        next = pulse_ >= kPulseHigh ? kPulseDownTimer : kPulseUpTimer;
    } else if (id == kPulseDownTimer) {
        --pulse_;
        next = pulse_ <= kPulseLow ? kPulseUpTimer : kPulseDownTimer;
    } else if (id == kLastingEffectTimer) {
        SetLastingEffect(look_.lastingEffect);
        return;
    } else if (id == kIdlePauseTimer) {
        UpdateAnimation();
        return;
    } else if (id == kGlideTimer) {
        // A glide cut short has already ended; its timer may still be on its way.
        if (gliding_) EndStep(1, a);
        return;
    } else {
        return;
    }
    // Reached from the two pulse branches alone, since the others return; next therefore holds a
    // pulse timer's id here.
    if (PaneMan* panes = PaneMan::Instance()) panes->SetRhythmTimer(this, next, pulseDue_, kPulseStepMs);
}

// ---- Look -------------------------------------------------------------------------------

void HumanObject::SetAppearance(const HumanLook& look) {
    // Only a character already in monster form ignores a bad monster number and keeps its present
    // look. One in human form goes on, and Normalized gives it kNoBody.
    if (IsMonsterForm() && IsMonsterLook(look) && !InMonsterRange(look.body)) {
        std::fprintf(stderr, "character %u: monster form %u names no monster; the look is ignored\n", id_, look.body);
        return;
    }
    // Compared as kept, so that the same monster form sent again changes nothing.
    const HumanLook next = Normalized(look, id_);
    if (HumanLook::LookEquals(look_, next)) return;
    // Both comparisons need the old look, so they are made before look_ is replaced.
    const bool sameSprite = SameSpriteKey(look_, next);
    const uint16_t lastingBefore = LastingOf(look_);
    look_ = next;
    if (!sameSprite) {
        if (IsMonsterForm()) speed_ = 100.0f;
        if (HumanImageLib* lib = HumanImageLib::Instance()) {
            if (animation_)
                lib->UpdateBodyState(animation_.get(), look_, direction_);
            else
                animation_.reset(lib->MakeBodyState(look_, direction_, FrameListener(this)));
        }
    }
    // When the new look lacks the effect's flag, this passes 0.
    if (LastingOf(look_) != lastingBefore) SetLastingEffect(LastingOf(look_));
    // The image is set first and the pose after it, so that UpdateAnimation has the last word on
    // the state. This also runs when the sprite key is unchanged.
    PointAtBody();
    UpdateAnimation();
}

void HumanObject::PointAtBody() {
    YPFObject body;
    if (!animation_ || !HumanImageLib::BodyFile(look_, body)) return;
    // A monster starts in its standing state, for example 10 for direction 2. A composed body is
    // given no state here.
    const uint16_t state = IsMonsterForm() ? static_cast<uint16_t>(8 + direction_) : YPFState::kNone;
    animation_->SetImage(body.slot, body.entry, 0, state);
}

void HumanObject::GetNameColor(Color& out) const { out = nameColor_; }

// ---- Poses ------------------------------------------------------------------------------

void HumanObject::UpdateAnimation() {
    // States come in blocks of eight, one per direction. For direction 3, an unarmed character or
    // one of job 5 stands in state 3, an armed one in 11, and the alternative stance is 19; a
    // monster uses 11 or 19. Monsters and the alternative stance are settled before the walking
    // test, so a walk does not hold back their state.
    if (!animation_) return;
    const bool altStance = (look_.flags & HumanLook::kAltStance) != 0;
    uint32_t state = 0;
    if (IsMonsterForm()) {
        state = (altStance ? 16 : 8) + direction_;
    } else if (altStance) {
        state = 16 + direction_;
    } else if (HumanObject::IsWalking()) {
        // The pose follows the animation: the player's own walk state may say otherwise.
        return;
    } else {
        state = !IsArmed() || look_.job == 5 ? direction_ : 8 + direction_;
    }
    animation_->SetState(static_cast<uint16_t>(state));
}

bool HumanObject::IsWalking() {
    // A negative action means that none is playing, so it is ruled out before the cast to
    // unsigned.
    const int32_t action = GetPlayingAction();
    return action >= 0 && HumanImageLib::IsMoveAction(static_cast<uint32_t>(action));
}

// The two walk halves have separate states except for monsters, which use one for both. For
// direction 3, kinds 1 and 2 give 19 and 717 unarmed, 51 and 725 armed, and 43 twice for a
// monster.
uint16_t HumanObject::GetMotionState(uint32_t kind) {
    const bool armed = IsArmed() && look_.job != 5;
    uint32_t state = direction_;
    if (kind == 1)
        state += IsMonsterForm() ? 40 : armed ? 48 : 16;
    else if (kind == 2)
        state += IsMonsterForm() ? 40 : armed ? 722 : 714;
    return static_cast<uint16_t>(state);
}

double HumanObject::GetStepTime(bool twice) {
    const double step = fastSteps_ ? 0.7 : 0.8;
    return twice ? 2 * step : step;
}

// The new direction is stored at once, but a walk in progress keeps its pose. If a turn is already
// pending, its stored direction is replaced too, so the latest request wins.
void HumanObject::SetDirection(uint32_t direction) {
    if (direction == direction_) return;
    direction_ = direction;
    if (!HumanObject::IsWalking())
        UpdateAnimation();
    else if (turnPending_)
        turnDirection_ = static_cast<int8_t>(direction);
}

void HumanObject::OnActionPoint(uint32_t frame) {
    // The base class hears of the frame change first, before any of the early returns below.
    LivingObject::OnFrameChanged(frame);
    if ((!pendingEffect_ && !actionPointPending_) || !animation_) return;
    HumanImageLib* lib = HumanImageLib::Instance();
    if (!lib) return;
    YPFDrawInfo info;
    animation_->GetDrawInfo(info);
    if (info.direct) return;
    // Others' walks carry no action points; the player's own slides and steps may.
    if (HumanImageLib::IsMoveAction(info.action) && static_cast<HumanObject*>(UserObject::Instance()) != this) return;
    const auto code = static_cast<int16_t>(lib->GetActionElemEvent(look_, info.action, info.element));
    // The second argument tells whether the action has reached its last element, judged by the
    // element index equalling the count.
    OnActionEvent(code, animation_->GetActionElemIndex() == animation_->GetActionElemCount(), true);
}

// ---- Motions ----------------------------------------------------------------------------

int32_t HumanObject::MotionActionOf(uint8_t motion) {
    // The library's marker for no action is translated into the one this class's callers compare
    // with.
    const uint32_t action = HumanImageLib::GetMotionAction(look_, direction_, motion);
    return action == HumanImageLib::kNoAction ? kNoAction : static_cast<int32_t>(action);
}

void HumanObject::PlayMotion(uint32_t motion, uint16_t speed) {
    if (IsWalking()) return;
    // This comes before the refusals below, so a motion that is then refused, or kept as an
    // emotion, has still had the standing pose chosen again.
    UpdateAnimation();
    const bool restricted = (look_.flags & HumanLook::kRestricted) != 0;
    if (!IsMonsterForm()) {
        // Emotion motions are refused here for a restricted character, as they are above 2 and are
        // not 82. Monsters skip this whole block, so for them 85 to 91 are looked up as ordinary
        // motions.
        if (restricted && motion > 2 && motion != kRestrictedMotion) return;
        if (!restricted && motion >= kFirstEmotionMotion && motion <= kLastEmotionMotion) {
            emotionPending_ = true;
            // Motion 85 becomes emotion 5 and 91 becomes 11. No action is played: Draw shows the
            // emotion and counts its frames down.
            emotion_ = motion - 80;
            emotionFrames_ = kEmotionFrames;
            return;
        }
    }
    const int32_t action = MotionActionOf(static_cast<uint8_t>(motion));
    if (action != kNoAction && animation_) animation_->PlayAction(static_cast<uint16_t>(action), speed);
}

void HumanObject::PauseBeforeIdle(uint32_t foot, uint32_t ms) {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kIdlePauseTimer, ms, foot, 0);
}

void HumanObject::StopEmotionTimer() {
    // What is stopped is the idle pause set by PauseBeforeIdle. An emotion itself runs on a count
    // of drawn frames and is untouched.
    if (PaneMan* panes = PaneMan::Instance())
        panes->KillTimer(this, static_cast<int32_t>(kIdlePauseTimer), false, 0, false, 0);
}

void HumanObject::GetJobEmblem(uint8_t job, int8_t grade, uint16_t& state, uint16_t& frame) {
    state = frame = kNoEmblem;
    if (job == 0 || grade == 0) return;
    // Negative grades are settled before the job is looked at, so they give state 7 for any job
    // but 0: frame 0 down to -30, frame 1 down to -60, and frame 2 below that.
    if (grade < 0) {
        state = 7;
        frame = grade <= -61 ? 2 : grade <= -31 ? 1 : 0;
        return;
    }
    // Columns: grades 1-10, 11-20, ... 81-90, 91-98, 99, 100-127; 0xFF: none.
    static constexpr uint8_t kFrames[5][12] = {
        {0, 1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 0xFF},  // job 1
        {0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 7, 8},     // job 2
        {0, 0, 1, 2, 3, 4, 5, 6, 7, 7, 8, 9},     // job 3
        {0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 0xFF},  // jobs 4 and 5
        {0, 0, 1, 1, 2, 3, 4, 4, 5, 6, 7, 8},     // jobs 6 and 7
    };
    static constexpr uint8_t kRow[8] = {0, 0, 1, 2, 3, 3, 4, 4};
    // No row for the higher jobs: no emblem.
    if (job > 7) return;
    // Example: job 3 at grade 45 falls in column 4 of row 2, which gives frame 3 with state 2.
    // Grade 90 is still column 8, and 91 starts column 9.
    const int32_t column = grade <= 90 ? (grade - 1) / 10 : grade <= 98 ? 9 : grade == 99 ? 10 : 11;
    const uint8_t value = kFrames[kRow[job]][column];
    // A grade past the job's last emblem keeps the job's state with no frame.
    state = static_cast<uint16_t>(job - 1);
    // Job 1 at grade 100 meets 0xFF, so its state is 0 while the frame stays kNoEmblem.
    if (value != 0xFF) frame = value;
}

// ---- Geometry ---------------------------------------------------------------------------

int16_t HumanObject::GetDepth() { return static_cast<int16_t>((anchor_.y - 3200) * 5); }

void HumanObject::GetBounds(Rect& out) {
    out = Rect{};
    HumanImageLib* lib = HumanImageLib::Instance();
    if (!lib || !animation_) return;
    YPFDrawInfo info;
    animation_->GetDrawInfo(info);
    lib->GetDrawInfoRect(look_, info, out);
}

// Judged by the tile the character stands on, not by its sprite: one just past the edge counts as
// outside even if its picture reaches in.
bool HumanObject::IsOutside(const Rect& rect) { return !Rect::Contains(tile_.y, tile_.x, PixelRectToTiles(rect)); }

int16_t HumanObject::GetHeight() {
    HumanImageLib* lib = HumanImageLib::Instance();
    return lib && animation_ ? lib->GetZHeight(look_, animation_->GetFrame()) : 0;
}

void HumanObject::GetLabelPosition(Point& out) {
    HumanImageLib* lib = HumanImageLib::Instance();
    LabelPosition(IsWalking(), lib ? lib->GetTop(look_) : std::numeric_limits<int32_t>::max(), out);
}

bool HumanObject::IsHidden() { return (look_.flags & HumanLook::kHidden) != 0; }

// The revealed bit matters only while the character is hidden; it makes a hidden one pickable
// again.
bool HumanObject::IsPickable() { return !IsHidden() || (look_.secondFlags & kRevealed); }

void HumanObject::GetTopOffset(Point& out) {
    Rect bounds;
    GetBounds(bounds);
    MakePoint(out, 0, bounds.top);
}

void HumanObject::GetAnchorOffset(Point& out) {
    out = Point{};
    const int32_t action = GetPlayingAction();
    HumanImageLib* lib = HumanImageLib::Instance();
    if (action < 0 || !lib) return;
    lib->GetActionElemOffset(look_, static_cast<uint32_t>(action), animation_->GetActionElemIndex(), out);
}

// ---- Drawing ----------------------------------------------------------------------------

void HumanObject::Draw(int32_t offsetTop, int32_t offsetLeft) {
    HumanImageLib* lib = HumanImageLib::Instance();
    if (!lib || !animation_) return;
    StepTargetBlink(id_, blink_, targetedTime_);
    if (glideVector_.x != 0 || glideVector_.y != 0) {
        // Taken afresh from the clock, so the position does not depend on how many frames were
        // drawn before.
        glideOffset_ = GlideOffsetAt(Now());
        // A glide shows the character further on, until its step ends, on every frame that
        // reaches its next pixel.
        const auto offsetAt = [this](uint32_t time) { return GlideOffsetAt(time); };
        if (PaneMan* panes = PaneMan::Instance()) {
            panes->RequestFrameWhenMoved(offsetAt, glideOffset_, FrameAsker::Glide);
        } else {
            PaneManLink::RequestFrame(FrameAsker::Glide);
        }
    }
    // The vertical coordinate comes first in this Point.
    const Point at{position_.y + glideOffset_.y + offsetTop, position_.x + glideOffset_.x + offsetLeft};
    YPFDrawInfo info;
    animation_->GetDrawInfo(info);
    if (!IsMonsterForm() && info.direct) {
        lib->DrawWithState(look_, at.y, at.x, *animation_, false, blink_);
        return;
    }
    // A frame's drawing may run more than once: the first run uses up an emotion frame, and the
    // runs after draw what it drew.
    const PaneMan* panes = PaneMan::Instance();
    const bool repeat = panes && panes->IsRepeatPass();
    // Decided on the first run and kept for the repeats. On the emotion's last frame the first run
    // clears emotionPending_, and without the kept value a repeat would draw the plain body
    // instead.
    if (!repeat) emotionDrawn_ = !IsMonsterForm() && emotionPending_;
    if (emotionDrawn_) {
        // An emotion is drawn for these directions and the low actions alone. Otherwise the plain
        // body is drawn and the emotion is dropped outright, not held until the character turns.
        const bool faces = direction_ == 2 || direction_ == 4 || direction_ == 5;
        if (faces && info.action <= 8) {
            lib->DrawEmotion(look_, at.y, at.x, info, emotion_, direction_, false, blink_);
            if (!repeat && --emotionFrames_ == 0) emotionPending_ = false;
        } else {
            lib->Draw(look_, at.y, at.x, info, false, false, blink_);
            if (!repeat) emotionPending_ = false;
        }
        return;
    }
    DrawBody(at, info);
}

// The unsigned subtraction stays right when the clock wraps, and the 64-bit product cannot
// overflow. With a vector of 48 over 800 ms, 200 ms gives 12 and 900 ms gives 54. A glide time of
// zero gives no offset instead of a division by zero.
Point HumanObject::GlideOffsetAt(uint32_t time) const {
    // Not limited to the whole vector: a late frame draws the character past the tile.
    const int64_t elapsed = static_cast<uint32_t>(time - glideStart_);
    const int64_t whole = glideTime_;
    Point offset;
    offset.x = whole > 0 ? static_cast<int32_t>(glideVector_.x * elapsed / whole) : 0;
    offset.y = whole > 0 ? static_cast<int32_t>(glideVector_.y * elapsed / whole) : 0;
    return offset;
}

void HumanObject::DrawBody(const Point& at, const YPFDrawInfo& info) {
    // Not tested for null here; Draw has already returned if there is no library.
    HumanImageLib* lib = HumanImageLib::Instance();
    if (!IsHidden()) {
        lib->Draw(look_, at.y, at.x, info, false, false, blink_);
    } else if (look_.secondFlags & kInvisibleWhileHidden) {
        lib->DrawInvisible(look_, at.y, at.x, info);
    } else {
        // The alpha is the moving level, 10 to 31, for a pulsing character and a fixed 10 for the
        // rest.
        lib->DrawTranslucent(look_, at.y, at.x, info, (look_.secondFlags & kPulseWhileHidden) ? pulse_ : kHiddenAlpha);
    }
}

void HumanObject::DrawShadow(int32_t offsetTop, int32_t offsetLeft) {
    HumanImageLib* lib = HumanImageLib::Instance();
    // A hidden character casts no shadow, even when its revealed bit is set.
    if (!lib || !animation_ || IsHidden()) return;
    YPFDrawInfo info;
    animation_->GetDrawInfo(info);
    // The shadows are drawn before the bodies: the glide's offset is taken from the clock here
    // too, not from the body's last draw.
    const Point glide = (glideVector_.x != 0 || glideVector_.y != 0) ? GlideOffsetAt(Now()) : glideOffset_;
    lib->DrawShadow(look_, position_.y + glide.y + offsetTop, position_.x + glide.x + offsetLeft, info);
}

void HumanObject::Dispose() {
    // Passes -1 where the destructor and KillPulse name a single timer. The base's Dispose comes
    // last, so nothing here touches the object after it.
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    LivingObject::Dispose();
}
