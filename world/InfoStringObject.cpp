/*
 * Draws a name label above a target object and keeps it there. The constructor copies the text and
 * colour once, then attaches to the target's notices: an anchor move repositions the label, a
 * removal makes it let go and hide. LetGo clears the target pointer, so hiding, disposal and
 * destruction may follow one another without detaching twice.
 */
#include "world/InfoStringObject.h"

#include "app/Message.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "world/HumanObject.h"
#include "world/LivingObject.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(InfoStringObject, GameObject)

InfoStringObject* InfoStringObject::ShowFor(IDGameObject* target) {
    if (!target) return nullptr;
    HideCurrent();
    current_ = new InfoStringObject(target);
    return current_;
}

void InfoStringObject::HideCurrent() {
    InfoStringObject* label = current_;
    if (!label) return;
    // Cleared before the removal, so that Dispose and the destructor find another value here and
    // leave it alone.
    current_ = nullptr;
    if (MapPane* map = MapPane::Instance()) {
        map->RemoveObject(label);
        return;
    }
    label->Dispose();
    delete label;
}

InfoStringObject::InfoStringObject(IDGameObject* target) : GameObject(0, 0), target_(target) {
    layer_ = 2;
    target_->GetName(text_);
    if (auto* human = dynamic_cast<HumanObject*>(target_)) human->GetNameColor(color_);
    target_->Attach(this, IDGameObject::kRemoved, 0);
    if (dynamic_cast<LivingObject*>(target_)) target_->Attach(this, LivingObject::kAnchorMoved, 0);
    Follow();
}

InfoStringObject::~InfoStringObject() {
    LetGo();
    if (current_ == this) current_ = nullptr;
}

void InfoStringObject::Follow() {
    Point at;
    target_->GetLabelPosition(at);
    SetPosition(at.x, at.y - kRaise);
}

void InfoStringObject::LetGo() {
    if (!target_) return;
    target_->Detach(this, IDGameObject::kRemoved);
    target_->Detach(this, LivingObject::kAnchorMoved);
    target_ = nullptr;
}

void InfoStringObject::OnNotify(SubjectObserver* subject, Message* message) {
    if (subject != target_ || !target_) return GameObject::OnNotify(subject, message);
    if (message->code == LivingObject::kAnchorMoved) {
        Follow();
    } else if (message->code == IDGameObject::kRemoved) {
        // Detach while the target is still there. HideCurrent may delete this label, so nothing
        // after it may touch a member.
        LetGo();
        if (current_ == this) HideCurrent();
    } else {
        GameObject::OnNotify(subject, message);
    }
}

void InfoStringObject::Dispose() {
    LetGo();
    // However the label goes (hidden, or the world emptied), it is no longer the current one.
    if (current_ == this) current_ = nullptr;
    GameObject::Dispose();
}

void InfoStringObject::Draw(int32_t offsetTop, int32_t offsetLeft) {
    Canvas* canvas = Canvas::GetCurrent();
    FontImageLib* fonts = FontImageLib::Instance();
    if (!text_[0] || !canvas || !fonts) return;
    const int32_t width = fonts->GetTextWidth(text_, -1);
    canvas->SetColor(color_);
    // Point takes y first. A text 60 wide at x 200 starts at 170, plus the offset.
    fonts->DrawText(text_, Point{position_.y + offsetTop, position_.x - width / 2 + offsetLeft}, -1);
}
