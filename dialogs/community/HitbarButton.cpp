/*
 * Draws a member's name and value bar and ties the button to that member's object on the map.
 * SetMember stores the data and starts a timer; when it fires, the object is looked up and
 * observed, or asked for from the map when it is not there. The removal notice ends the
 * observation and disables the button until a later SetMember finds the object again.
 */
#include "dialogs/community/HitbarButton.h"

#include <algorithm>

#include "app/Message.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImageLib.h"
#include "ui/core/PaneMan.h"
#include "world/IDGameObject.h"
#include "world/MapPane.h"
#include "world/ObjectList.h"

DEFINE_CLASS_RECORD(HitbarButton, ButtonControlPane)

namespace {

constexpr Color kHitbarNameColour{255, 255, 255, 255};

IDGameObject* FindMapObject(uint32_t id) {
    MapPane* map = MapPane::Instance();
    ObjectList* objects = map ? map->GetObjects() : nullptr;
    return objects && id != 0 ? dynamic_cast<IDGameObject*>(objects->FindByID(id)) : nullptr;
}

}  // namespace

HitbarButton::HitbarButton(const Rect* rect) : ButtonControlPane(rect), bar_(0, kBarEntry, kBarObject) {}

// The object must not go on notifying a deleted button.
HitbarButton::~HitbarButton() { StopObserving(); }

void HitbarButton::SetMember(const GroupMember& member) {
    id_ = member.id;
    value_ = member.value;
    name_ = member.name.substr(0, GroupMember::kMaxName);
    SetValue(member.value);
    if (PaneMan* panes = PaneMan::Instance()) {
        // Killing the pending timer first leaves one look-up for several calls in a row; the delay
        // of 0 keeps the look-up itself out of this call.
        panes->KillTimer(this, static_cast<int32_t>(kLookUpTimer), false, 0, false, 0);
        panes->SetTimer(this, kLookUpTimer, 0, 0, 0);
    }
}

IDGameObject* HitbarButton::GetObserved() const { return FindMapObject(observedId_); }

void HitbarButton::StopObserving() {
    if (IDGameObject* object = FindMapObject(observedId_)) object->Detach(this, IDGameObject::kRemoved);
    observedId_ = 0;
}

int32_t HitbarButton::BarFrame() const {
    // Looks: 0 normal, 1 hover, 2 pressed, 3 disabled.
    static constexpr int32_t kEmptyFrames[] = {2, 1, 3, 0};
    // The table turns the look into a frame of the empty bar, and the filled frames follow 4
    // later: a hovered button has frame 1 when empty and 5 when filled.
    const int32_t frame = kEmptyFrames[LookOf(0)];
    return GetValue() > 0 ? frame + 4 : frame;
}

int32_t HitbarButton::BarLeft(int32_t left) const {
    const int32_t width = GetRect().Width();
    // Without a range the bar counts as full, which also avoids a division by zero.
    if (maximum_ <= minimum_) return left;
    const int64_t value = std::clamp(GetValue(), minimum_, maximum_);
    // With width 52 and value 25 of 0 to 100, 52 * 25 / 100 = 13, so the bar starts 39 pixels left
    // of the button and 13 pixels of it show.
    return left - width + static_cast<int32_t>(int64_t{width} * (value - minimum_) / (maximum_ - minimum_));
}

void HitbarButton::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    Rect r = GetRect();
    Rect::Offset(r, left, top);
    canvas->SetDrawMode(DrawMode::Normal);
    // The bar is as wide as the button and slides in from its left: what lies left of the
    // button is cut off, so the filled share shows the value.
    Rect old;
    if (canvas->IntersectClipRect(&r, &old)) {
        if (ImageLib* images = ImageLib::Instance()) images->DrawFrame(bar_, BarFrame(), r.top, BarLeft(r.left));
    }
    // The old clip comes back before the name is drawn, so a name wider than the button is not cut
    // off at its edges.
    canvas->SetClipRect(&old, nullptr);
    FontImageLib* fonts = FontImageLib::Instance();
    if (!fonts || name_.empty()) return;
    canvas->SetColor(kHitbarNameColour);
    const int32_t lineHeight = fonts->GetLineHeight();
    const int32_t textWidth = fonts->GetTextWidth(name_.c_str(), -1);
    const int32_t lineTop = (r.top + r.bottom) / 2 - lineHeight / 2;
    fonts->DrawText(name_.c_str(), Point{lineTop + lineHeight, (r.left + r.right) / 2 - textWidth / 2}, -1);
}

void HitbarButton::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    if (id != kLookUpTimer) {
        ButtonControlPane::OnTimer(id, a, b);
        return;
    }
    // The old object is let go first, as id_ may name another member by now.
    StopObserving();
    if (IDGameObject* object = FindMapObject(id_)) {
        object->Attach(this, IDGameObject::kRemoved, 0);
        observedId_ = id_;
        Enable();
    } else if (MapPane* map = MapPane::Instance(); map && id_ != 0) {
        map->RequestObject(id_);
    }
}

void HitbarButton::OnNotify(SubjectObserver* subject, Message* message) {
    // Only the removal of the object followed now counts; other messages go to the base class.
    if (message->code == IDGameObject::kRemoved && observedId_ != 0 && subject == GetObserved()) {
        Disable();
        StopObserving();
        return;
    }
    ButtonControlPane::OnNotify(subject, message);
}

bool HitbarButton::OnPacketEvent(Event*) { return false; }
