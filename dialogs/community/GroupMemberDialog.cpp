/*
 * Keeps the group's members and the buttons that show them in step with the server's messages.
 * members_ and buttons_ run in parallel: entry i of one belongs to entry i of the other, and both
 * grow and shrink together at the end. A group message changes the two vectors and the leader
 * state first, then PlaceButtons lays the result out over the buttons. Values that come with other
 * packets are only noted in members_ and reach the bars on the next timer tick. The short or tall
 * form follows from the size of members_, so the order of a resize and a change of the vector
 * matters.
 */
#include "dialogs/community/GroupMemberDialog.h"

#include <string>
#include <utility>

#include "app/Event.h"
#include "app/UITrace.h"
#include "dialogs/PickedAction.h"
#include "net/packets/SDamageEffectPacket.h"
#include "net/packets/SPutHumanObjectPacket.h"
#include "net/packets/STransferServerPacket.h"
#include "net/packets/SUpdateGroupMembersPacket.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneMan.h"
#include "world/UserObject.h"

DEFINE_CLASS_RECORD(GroupMemberDialog, ModelessDialogPane)

namespace {

constexpr uint8_t kLeaveSubType = 1;
constexpr Rect kShortBackground{0, 0, 173, 160};
constexpr Rect kTallBackground{0, 0, 235, 141};
constexpr Rect kShortDragArea{0, 0, 160, 160};
constexpr Rect kTallDragArea{0, 0, 222, 141};
// The tall panel reaches 62 pixels higher and is 9 pixels narrower on each side.
constexpr int32_t kGrowUp = 62;
constexpr int32_t kNarrowBy = 9;

bool IsPlayer(uint32_t id) {
    const UserObject* user = UserObject::Instance();
    return user && user->GetID() == id;
}

}  // namespace

// The image has to be added first: it becomes control 0 and the buttons controls 1 to 12, which
// Button, SetBackground and OnCommand rely on. The buttons start hidden with an empty rect;
// PlaceButtons gives them their place once members use them.
GroupMemberDialog::GroupMemberDialog() {
    buttons_.reserve(kMaxMembers);
    members_.reserve(kMaxMembers);
    Rect place = kPlace;
    const YPFObject background(0, kBackgroundEntry, 0);
    auto* image = new ImageControlPane(&background, &kShortBackground, 0);
    image->SetImage(&background, kNoGroupFrame);
    AddControl(image);
    const Rect none{};
    for (size_t i = 0; i < kMaxMembers; ++i) {
        auto* button = new HitbarButton(&none);
        button->SetMaximum(100);
        button->SetMinimum(0);
        button->Show(false);
        AddControl(button);
    }
    Register(&place, nullptr, nullptr, kLayer);
}

GroupMemberDialog::~GroupMemberDialog() {
    members_.clear();
    for (HitbarButton* button : buttons_) {
        button->SetMember(GroupMember{});
        button->Show(false);
    }
    buttons_.clear();
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
}

void GroupMemberDialog::Retire() {
    Unpublish();
    CloseOrDelete();
}

// Gives null when the control at that index is not a HitbarButton, so callers test the result.
HitbarButton* GroupMemberDialog::Button(int32_t index) const { return dynamic_cast<HitbarButton*>(GetControl(index + 1)); }

void GroupMemberDialog::ToggleShown() { Show(!IsShown()); }

void GroupMemberDialog::SetBackground(const Rect& rect, uint16_t frame) {
    auto* image = dynamic_cast<ImageControlPane*>(GetControl(0));
    if (!image) return;
    image->SetPosition(&rect);
    const YPFObject background(0, kBackgroundEntry, 0);
    image->SetImage(&background, frame);
}

// Works on the present rect, so a dragged panel stays where it was put. The change is relative:
// call it once for each change of form, or the offsets add up. From kPlace, 160 wide and 173 high,
// the tall form is 160 - 18 = 142 wide and 173 + 62 = 235 high; the bottom edge stays put.
void GroupMemberDialog::Resize(bool tall) {
    Rect r;
    GetParentRect(&r);
    const int32_t sign = tall ? 1 : -1;
    r.left += sign * kNarrowBy;
    r.right -= sign * kNarrowBy;
    r.top -= sign * kGrowUp;
    SetPosition(&r);
}

// The pending timer is killed first, so that a restart does not leave two of them ticking.
void GroupMemberDialog::RestartValueTimer() {
    PaneMan* panes = PaneMan::Instance();
    if (!panes) return;
    panes->KillTimer(this, static_cast<int32_t>(kValueTimer), false, 0, false, 0);
    panes->SetTimer(this, kValueTimer, kValueTickMs, 0, 0);
}

void GroupMemberDialog::TraceCount() const {
    if (UITrace::IsOn()) UITrace::Record("group " + std::to_string(members_.size()));
}

void GroupMemberDialog::Empty() {
    // IsTall counts members_, so the panel must shrink before the vector is cleared; afterwards it
    // would already read as short and keep the tall rect.
    if (IsTall()) Resize(false);
    SetBackground(kShortBackground, kNoGroupFrame);
    members_.clear();
    for (HitbarButton* button : buttons_) {
        button->SetMember(GroupMember{});
        button->Show(false);
    }
    buttons_.clear();
    leader_ = kNoLeader;
}

// Takes the next unused button for the new member. A join beyond the twelfth member is dropped.
// The name and value reach the button only when OnGroupPacket calls PlaceButtons afterwards.
void GroupMemberDialog::Join(const SUpdateGroupMembersPacket& packet) {
    const size_t n = members_.size() + 1;
    if (n > kMaxMembers) return;
    if (n == 1) {
        RestartValueTimer();
        Show(true);
    } else if (n == kTallCount) {
        // This is the step from six members to seven. The panel is hidden while its rect and
        // background change. IsTall still says false here, as the member is added further down, so
        // the tall background is named outright.
        Show(false);
        Resize(true);
        SetBackground(kTallBackground, leader_ == kPlayerLeads ? kTallPlayerFrame : kTallOtherFrame);
        Show(true);
    }
    HitbarButton* button = Button(static_cast<int32_t>(n - 1));
    if (!button) return;
    button->Show(true);
    button->Enable();
    buttons_.push_back(button);
    members_.push_back(GroupMember{packet.value, packet.memberId, packet.name.substr(0, GroupMember::kMaxName)});
}

bool GroupMemberDialog::Leave(uint32_t id) {
    if (IsPlayer(id)) {
        Empty();
        return true;
    }
    // The member is looked up before the panel changes: a leave for a stranger must neither
    // shrink a panel that still holds seven nor end the refresh of a group of one.
    size_t found = members_.size();
    for (size_t i = members_.size(); i-- > 0;)
        if (members_[i].id == id) {
            found = i;
            break;
        }
    // False tells OnGroupPacket that nothing changed and no buttons need placing.
    if (found == members_.size()) return false;
    // The count still includes the leaving member, so seven here means six will remain and the
    // short form is due.
    if (members_.size() == kTallCount) {
        Show(false);
        Resize(false);
        SetBackground(kShortBackground, leader_ == kPlayerLeads ? kPlayerFrame : kOtherFrame);
        Show(true);
    } else if (members_.size() == 1) {
        Show(false);
        SetBackground(kShortBackground, kNoGroupFrame);
        leader_ = kNoLeader;
        Show(true);
        if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    }
    // The last button goes, whichever member left; PlaceButtons then hands the remaining members
    // out again. When B leaves A, B, C, the third button is hidden and the first two show A and C.
    HitbarButton* last = buttons_.back();
    last->Show(false);
    last->Disable();
    buttons_.pop_back();
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(found));
    return true;
}

// The player's own lead only changes the state and the background. Another leader is also swapped
// to the front, so that the first button shows the leader: with C leading, A, B, C becomes C, B,
// A. An id that matches neither changes nothing.
void GroupMemberDialog::NameLeader(uint32_t id) {
    if (IsPlayer(id)) {
        leader_ = kPlayerLeads;
        SetBackground(IsTall() ? kTallBackground : kShortBackground, IsTall() ? kTallPlayerFrame : kPlayerFrame);
        return;
    }
    for (GroupMember& member : members_)
        if (member.id == id) {
            std::swap(member, members_.front());
            leader_ = kOtherLeads;
            SetBackground(IsTall() ? kTallBackground : kShortBackground, IsTall() ? kTallOtherFrame : kOtherFrame);
            return;
        }
}

// Only notes the value; OnTimer passes it to the bar, so many hits within one tick cost a single
// refresh. Ids outside the group are ignored, which lets OnPacketEvent pass in whatever object a
// packet names.
void GroupMemberDialog::TakeValue(uint32_t id, uint8_t value) {
    for (GroupMember& member : members_)
        if (member.id == id) {
            member.value = value;
            changed_ = true;
        }
}

// Places every used button anew, since a change of leader or form moves them all, and gives each
// its member again, because leaves and leader swaps shift the members between buttons.
void GroupMemberDialog::PlaceButtons() {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        Rect r;
        GetButtonRect(static_cast<int32_t>(i), &r);
        buttons_[i]->SetPosition(&r);
        if (i < members_.size()) buttons_[i]->SetMember(members_[i]);
    }
}

bool GroupMemberDialog::OnGroupPacket(const SUpdateGroupMembersPacket& packet) {
    bool handled = true;
    switch (packet.subType) {
    case SUpdateGroupMembersPacket::kJoined: Join(packet); break;
    case kLeaveSubType:
        if (!Leave(packet.memberId)) {
            TraceCount();
            return true;
        }
        break;
    case SUpdateGroupMembersPacket::kValue:
        TakeValue(packet.memberId, packet.value);
        handled = false;
        break;
    // Any sub-type not named above is taken as naming the leader.
    default: NameLeader(packet.memberId); break;
    }
    PlaceButtons();
    TraceCount();
    return handled;
}

// Two columns 58 pixels apart, filled row by row with 21 pixels between rows; the start depends on
// the form and the leader. In the short form with another leader, index 5 is in the right column
// of the third row: left 25 + 58 = 83, top 51 + 21 * 2 = 93.
void GroupMemberDialog::GetButtonRect(int32_t index, Rect* out) const {
    int32_t x = 25, y = 51;
    if (!IsTall()) {
        if (leader_ == kPlayerLeads) y = 64;
    } else if (leader_ == kNoLeader) {
        x = 12;
    } else if (leader_ == kPlayerLeads) {
        x = 12;
        y = 64;
    } else {
        x = 17;
    }
    const int32_t left = index % 2 == 0 ? x : x + 58;
    const int32_t top = y + 21 * (index / 2);
    *out = Rect{top, left, top + 13, left + 52};
}

void GroupMemberDialog::OnCommand(int32_t index, int32_t) {
    auto* button = dynamic_cast<HitbarButton*>(GetControl(index));
    // Control 0, the background, fails the cast, so a click on it does nothing.
    if (!button || !pickedaction::IsPicking()) return;
    pickedaction::UseOn(button->GetMemberId());
}

void GroupMemberDialog::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    if (id != kValueTimer) {
        ModelessDialogPane::OnTimer(id, a, b);
        return;
    }
    if (changed_) {
        for (size_t i = 0; i < buttons_.size() && i < members_.size(); ++i) buttons_[i]->SetMember(members_[i]);
        changed_ = false;
    }
    // The timer is set again after each firing, so the refresh goes on whether or not a value
    // changed.
    RestartValueTimer();
}

void GroupMemberDialog::GetPartRect(int32_t part, Rect* out) const {
    *out = part == 0 ? (IsTall() ? kTallDragArea : kShortDragArea) : Rect{};
}

bool GroupMemberDialog::OnMouseEvent(Event* event) {
    const bool holding = GetFocusPart() == 0;
    const bool overDragArea = HitTest(event->y, event->x) == 0;
    switch (event->kind) {
    case EventKind::LeftButtonDown:
        if (!overDragArea) return false;
        SetFocus(0);
        pressed_ = Point{event->y, event->x};
        return true;
    case EventKind::MouseMove:
        if (holding) {
            // The position counts from the panel itself, which moves along, so pressed_ stays as
            // it was: each move shifts the panel until the pressed point is under the mouse again.
            OffsetPosition(event->x - pressed_.x, event->y - pressed_.y);
            return true;
        }
        if (!overDragArea) return false;
        SetHover(0);
        return true;
    case EventKind::LeftButtonUp: SetFocus(-1); return true;
    default: return true;
    }
}

bool GroupMemberDialog::OnPacketEvent(Event* event) {
    const SPacket* packet = event->packet.get();
    if (const auto* group = dynamic_cast<const SUpdateGroupMembersPacket*>(packet)) return OnGroupPacket(*group);
    if (const auto* hit = dynamic_cast<const SDamageEffectPacket*>(packet)) {
        // The life is read only when the packet's flags say the detail is there. These packets are
        // left unhandled, so that others can read them too.
        if (hit->flags & SDamageEffectPacket::kDetail) TakeValue(hit->second.id, hit->life);
    } else if (const auto* put = dynamic_cast<const SPutHumanObjectPacket*>(packet)) {
        TakeValue(put->objectId, put->group);
    } else if (dynamic_cast<const STransferServerPacket*>(packet)) {
        Empty();
        TraceCount();
    }
    return false;
}
