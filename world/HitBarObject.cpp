/*
 * Shows a number over a living object for about a third of a second, rising and changing its
 * layout through five stages. The constructor hooks onto the target and starts the first timer;
 * each timer then moves to the next stage and sets the one after it. Notifications from the target
 * keep the number above it or end it early. Every way out goes through LetGo, which unhooks from
 * the target and may be called repeatedly.
 */
#include "world/HitBarObject.h"

#include <string>

#include "app/Message.h"
#include "app/UITrace.h"
#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFObject.h"
#include "ui/core/PaneMan.h"
#include "world/LivingObject.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(HitBarObject, GameObject)

namespace {

constexpr uint32_t kBasicSlot = 0;
// Raised over the target's label point.
constexpr int32_t kRaise = 5;
// The number's baseline over its point, and the rise per stage.
constexpr int32_t kBaseline = 15;
constexpr int32_t kRisePerStage = 10;

struct StageTimer {
    uint32_t id;
    uint32_t delay;
};
// The timer that ends each stage: stage 0 lasts 205 ms, then 60, 30, 10 and 10.
constexpr StageTimer kStageTimers[HitBarObject::kStages] = {
    {HitBarObject::kStage1Timer, 205}, {HitBarObject::kStage2Timer, 60}, {HitBarObject::kStage3Timer, 30},
    {HitBarObject::kStage4Timer, 10},  {HitBarObject::kLastTimer, 10},
};

void SetTimer(HitBarObject* bar, uint32_t id, uint32_t delay) {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(bar, id, delay, 0, 0);
}

}  // namespace

HitBarObject::HitBarObject(LivingObject* target, uint8_t style, uint32_t value)
    : GameObject(0, 0), target_(target), value_(value), style_(style) {
    // Outside layer 0, so a z change of this object is not announced to observers.
    layer_ = 2;
    digits_ = DigitCount(value);
    if (target_) {
        Follow();
        target_->Attach(this, IDGameObject::kRemoved, 0);
        target_->Attach(this, LivingObject::kAnchorMoved, 0);
        target_->Attach(this, LivingObject::kHitShown, 0);
    }
    // The digit size must be known before the first Draw, which spaces the digits by it.
    TakeStage(0);
    SetTimer(this, kStageTimers[0].id, kStageTimers[0].delay);
    if (UITrace::IsOn()) UITrace::Record("damage " + std::to_string(value));
}

HitBarObject::~HitBarObject() {
    LetGo();
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
}

// Zero counts as one digit. Four is the ceiling, so a value of 10000 or more shows just its last
// four digits.
int32_t HitBarObject::DigitCount(uint32_t value) {
    if (value / 1000 >= 1) return 4;
    if (value / 100 >= 1) return 3;
    if (value / 10 >= 1) return 2;
    return 1;
}

// Positions count from 1 at the right: for 507 and position 2 the unit is 10, and 507 / 10 % 10 =
// 0.
uint32_t HitBarObject::Digit(uint32_t value, int32_t fromRight) {
    uint32_t unit = 1;
    for (int32_t k = 1; k < fromRight; ++k) unit *= 10;
    return value / unit % 10;
}

uint16_t HitBarObject::SpriteObject(uint8_t style, int32_t stage) {
    static constexpr uint16_t kBase[] = {0, 6, 12, 24, 18, 30};
    // Each style has its own run of sprites, one per stage: style 3 at stage 2 gives 24 + 2 = 26.
    // A style of 6 or more uses the run starting at 0.
    return static_cast<uint16_t>((style < 6 ? kBase[style] : 0) + stage);
}

// Gives the top-left corner of digit i of n, counted from the most significant. The row turns as
// the stages pass: level to the right, slanting up to the right, stacked upwards, slanting up to
// the left, and finally level to the left. The offsets are cut towards zero to whole pixels.
Point HitBarObject::DigitPlace(int32_t stage, int32_t i, int32_t n, int32_t w, int32_t h, int32_t top, int32_t x) {
    const auto trunc = [](double v) { return static_cast<int32_t>(v); };
    switch (stage) {
        case 0: {
            // With x 100, two digits and a width of 20, the row starts at 100 - 10 = 90 and the
            // second digit stands at 90 + 16 = 106.
            const int32_t left0 = x - w * n / 4;
            return Point{top, trunc(left0 + 0.8 * i * w)};
        }
        case 1: {
            const int32_t left0 = x - w * n / 4;
            const int32_t top0 = top + h * n / 4;
            return Point{trunc(top0 - 0.35 * i * h), trunc(left0 + 0.35 * i * w)};
        }
        case 2: return Point{trunc(top + h * n / 4 - 0.6 * i * h), x - w / 2};
        case 3: {
            const int32_t left0 = trunc(x + 0.05 * w * n);
            const int32_t top0 = trunc(top + 0.1 * h * n);
            return Point{trunc(top0 - 0.4 * i * h), trunc(left0 - 0.4 * i * w)};
        }
        default: {
            const int32_t left0 = trunc(x + 0.15 * w * n);
            return Point{top, trunc(left0 - 0.5 * i * w)};
        }
    }
}

void HitBarObject::TakeStage(int32_t stage) {
    // Set before the lookup below, because GetFrameImage picks the sprite by the current stage.
    stage_ = stage;
    // If the picture for 0 is not available the size stays 0, and DigitPlace then puts all digits
    // of this stage on one spot.
    digitWidth_ = digitHeight_ = 0;
    if (Image* zero = GetFrameImage(0)) {
        digitWidth_ = zero->GetWidth();
        digitHeight_ = zero->GetHeight();
    }
}

Image* HitBarObject::GetFrameImage(uint32_t digit) {
    ImageLib* lib = ImageLib::Instance();
    if (!lib) return nullptr;
    return lib->GetFrameImage(YPFObject(kBasicSlot, kDigitEntry, SpriteObject(style_, stage_)),
                              static_cast<int32_t>(digit));
}

void HitBarObject::OnTimer(uint32_t id, uint32_t, uint32_t) {
    if (id == kEndTimer) {
        LetGo();
        if (MapPane* map = MapPane::Instance()) map->RemoveObject(this);
        return;
    }
    for (int32_t stage = 0; stage < kStages; ++stage) {
        if (id != kStageTimers[stage].id) continue;
        // The stages last 205 + 60 + 30 + 10 + 10 = 315 ms together. After the last one a
        // zero-delay timer does the removal, not this call.
        if (stage + 1 < kStages) {
            TakeStage(stage + 1);
            SetTimer(this, kStageTimers[stage + 1].id, kStageTimers[stage + 1].delay);
        } else {
            SetTimer(this, kEndTimer, 0);
        }
        return;
    }
}

// Writes the position directly instead of through SetPosition, so z is not recomputed. The target
// must not be null here.
void HitBarObject::Follow() {
    Point label;
    target_->GetLabelPosition(label);
    position_.x = label.x;
    position_.y = label.y - kRaise;
}

void HitBarObject::OnNotify(SubjectObserver* subject, Message* message) {
    // Messages from anything but the current target go to the base class, including all those that
    // arrive after LetGo.
    if (!target_ || subject != static_cast<SubjectObserver*>(target_) || !message)
        return GameObject::OnNotify(subject, message);
    if (message->code == LivingObject::kAnchorMoved) return Follow();
    if (message->code != IDGameObject::kRemoved && message->code != LivingObject::kHitShown) return;
    // The target's removal and its kHitShown both end the number at once, whatever stage it is in.
    // The map is told last, and no member is used after that.
    LetGo();
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    if (MapPane* map = MapPane::Instance()) map->RemoveObject(this);
}

void HitBarObject::LetGo() {
    // A null target marks the object as already unhooked, so the timer, the notification, Dispose
    // and the destructor can each call this in any order.
    if (!target_) return;
    target_->Detach(this, IDGameObject::kRemoved);
    target_->Detach(this, LivingObject::kAnchorMoved);
    target_->Detach(this, LivingObject::kHitShown);
    target_ = nullptr;
}

void HitBarObject::Dispose() {
    LetGo();
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    GameObject::Dispose();
}

void HitBarObject::Draw(int32_t offsetTop, int32_t offsetLeft) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    // The number ignores depth so that nothing standing nearer hides it; the caller's depth mode
    // is put back at the end.
    const uint32_t depthMode = canvas->GetDepthMode();
    canvas->SetDepthMode(DepthMode::Off);
    canvas->SetDrawMode(DrawMode::Normal);
    // At stage 3 the digits' reference line is 15 + 30 = 45 pixels above the followed point.
    const int32_t top = position_.y + offsetTop - kBaseline - kRisePerStage * stage_;
    const int32_t x = position_.x + offsetLeft;
    for (int32_t i = 0; i < digits_; ++i) {
        // Digit counts from the right and i from the left: for 507, i = 0 asks for position 3 and
        // gets 5.
        Image* image = GetFrameImage(Digit(value_, digits_ - i));
        if (!image) continue;
        const Point at = DigitPlace(stage_, i, digits_, digitWidth_, digitHeight_, top, x);
        canvas->DrawImage(image, at.y, at.x);
    }
    canvas->SetDepthMode(depthMode);
}
