/*
 * Draws a direction marker that follows the player's character by observing it. The constructor
 * attaches to the character and copies its direction; OnNotify keeps direction_ current and lets
 * go when the character is removed. Draw looks up the still picture afresh from direction_, while
 * mode 1 keeps a YPFState player that has to be told of each turn.
 */
#include "world/MoveDestObject.h"

#include "app/Message.h"
#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFImages.h"
#include "graphics/YPFState.h"
#include "world/IDGameObject.h"
#include "world/UserObject.h"

namespace {

constexpr uint32_t kBasicSlot = 0;

// What state `state` of the still marker shows first: a frame, or an action's first element.
void DrawStillState(int32_t state, int32_t x, int32_t y) {
    ImageLib* lib = ImageLib::Instance();
    YPFImages* images = lib ? lib->GetImages(kBasicSlot, MoveDestObject::kStillEntry) : nullptr;
    if (!images) return;
    uint16_t number = 0;
    // A direction without a state in the entry draws nothing.
    if (!images->GetStateElem(0, state, 0, &number, nullptr, nullptr, nullptr)) return;
    const YPFObject object(kBasicSlot, MoveDestObject::kStillEntry, 0);
    YPFDrawInfo info;
    // Kind 0 means the number names an action; for other kinds it is a frame number.
    if (images->GetStateElemKind(0, state, 0) == 0) {
        info.direct = 0;
        info.action = number;
    } else {
        info.frame = number;
    }
    lib->DrawState(object, info, y, x);
}

}  // namespace

MoveDestObject::MoveDestObject() {
    UserObject* user = UserObject::Instance();
    // Without a character the marker keeps direction 0 and, as nothing attaches later, never
    // turns.
    if (!user) return;
    user_ = user;
    user->Attach(this, UserObject::kDirectionChanged, 0);
    user->Attach(this, IDGameObject::kRemoved, 0);
    direction_ = static_cast<int32_t>(user->GetDirection());
}

MoveDestObject::~MoveDestObject() {
    // user_ is null once OnNotify has handled the removal, so nothing is detached twice.
    if (user_) {
        user_->Detach(this, UserObject::kDirectionChanged);
        user_->Detach(this, IDGameObject::kRemoved);
    }
}

void MoveDestObject::SetMode(uint8_t mode) {
    if (mode == mode_) return;
    mode_ = mode;
    if (mode_ == 0) {
        state_.reset();
    } else if (mode_ == 1) {
        state_ = std::make_unique<YPFState>(kBasicSlot, kAnimatedEntry, 0, YPFState::kNone);
        // The player is created without a state, so the current direction must be set here;
        // OnNotify passes on only later turns.
        state_->SetState(static_cast<uint16_t>(direction_));
    }
}

void MoveDestObject::Draw(int32_t x, int32_t y) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    canvas->SetDrawMode(DrawMode::Normal);
    canvas->SetDepthMode(DepthMode::Constant);
    canvas->SetDepth(kUnderEverything);
    // With depth writing off, the marker leaves no depth behind that could cover objects drawn
    // after it. Both settings are put back at the end for the drawing that follows.
    canvas->SetDepthWrite(0);
    if (mode_ == 0) {
        DrawStillState(direction_, x, y);
    } else if (state_) {
        if (ImageLib* lib = ImageLib::Instance()) {
            YPFDrawInfo info;
            state_->GetDrawInfo(info);
            lib->DrawState(YPFObject(kBasicSlot, kAnimatedEntry, 0), info, y, x);
        }
    }
    canvas->SetDepthMode(DepthMode::PerPixel);
    canvas->SetDepthWrite(1);
}

void MoveDestObject::OnNotify(SubjectObserver* subject, Message* message) {
    if (subject != user_ || !message) return SubjectObserver::OnNotify(subject, message);
    // The pointer is dropped while the character can still be detached from; keeping it would
    // leave the destructor with a dead object.
    if (message->code == IDGameObject::kRemoved) {
        user_->Detach(this, UserObject::kDirectionChanged);
        user_->Detach(this, IDGameObject::kRemoved);
        user_ = nullptr;
        return;
    }
    if (message->code != UserObject::kDirectionChanged) return;
    int16_t direction = 0;
    if (!message->GetInt16(u"Dir", &direction)) return;
    direction_ = direction;
    if (mode_ == 1 && state_) state_->SetState(static_cast<uint16_t>(direction_));
}
