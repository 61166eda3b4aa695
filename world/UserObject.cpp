/*
 * Adds to HumanObject what the player's own character needs: turns are told to observers and the
 * server, the step time follows Status, and move actions are drawn at the view's centre. The
 * character starts at kNowhere, which is how SetTile recognises its first placement.
 */
#include "world/UserObject.h"

#include <string>

#include "app/Message.h"
#include "app/UITrace.h"
#include "graphics/HumanImageLib.h"
#include "graphics/MapActionLink.h"
#include "net/packets/CChangeDirPacket.h"
#include "platform/Text.h"
#include "world/ActionInventory.h"
#include "world/MapPane.h"
#include "world/Status.h"

DEFINE_CLASS_RECORD(UserObject, HumanObject)

UserObject::UserObject(const HumanLook& look, uint8_t direction, uint32_t id)
    : HumanObject(look, 0, 0, 0, direction, id, nullptr, 100, kNowhere, kNowhere) {
    if (MapActionLink* map = MapActionLink::Installed()) map->SetActionState(0);
}

UserObject::~UserObject() = default;

void UserObject::SetViewOffset(int32_t x, int32_t y) { MakePoint(viewOffset_, x, y); }

void UserObject::SetInfo(uint8_t attributeA, const char16_t* name, uint16_t speed) {
    attributeA_ = attributeA;
    platform::WCopy(name_, kMaxName + 1, name ? name : u"");
    speed_ = speed;
}

void UserObject::SetFlagC(bool on) {
    // Switching on again while on leaves the running pulse alone; its level is reset only when
    // coming from off.
    if (!on) {
        KillPulse();
    } else if (!flagC_) {
        pulse_ = kPulseLow;
        StartPulse();
    }
    flagC_ = on;
}

// With flags 0x3, mask 0x2 and off leave 0x1; mask 0 gives 0 whatever on says.
void UserObject::SetBlockFlags(uint32_t mask, bool on) {
    if (mask == 0)
        blockFlags_ = 0;
    else if (on)
        blockFlags_ |= mask;
    else
        blockFlags_ &= ~mask;
}

void UserObject::SetDirection(uint32_t direction) {
    // An unchanged direction stops here, so repeated calls send no messages or packets.
    if (direction == direction_) return;
    HumanObject::SetDirection(direction);
    Message message(kDirectionChanged);
    message.AddInt16(u"Dir", static_cast<int16_t>(direction));
    Notify(&message);
    // Observers have heard of the turn by now; a walking character sends no turn packet.
    if (IsWalking()) return;
    UpdateAnimation();
    auto* turn = new CChangeDirPacket;
    turn->direction = static_cast<uint8_t>(direction);
    MapPane::Send(turn);
}

void UserObject::SetTile(int32_t x, int32_t y, bool movePixels) {
    // Read before the base class call, which may replace the tile.
    const bool first = tile_.x == kNowhere && tile_.y == kNowhere;
    HumanObject::SetTile(x, y, movePixels);
    if (first && (x != kNowhere || y != kNowhere))
        UITrace::Record("player made " + std::to_string(id_) + " " + std::to_string(x) + " " + std::to_string(y));
}

bool UserObject::IsOutside(const Rect&) { return false; }

void UserObject::Dispose() {
    pendingAction_.reset();
    HumanObject::Dispose();
}

void UserObject::CentreOffsets(int32_t& offsetTop, int32_t& offsetLeft) const {
    const int32_t action = GetPlayingAction();
    const MapPane* map = MapPane::Instance();
    // A negative action is ruled out before the cast, which would turn it into a huge action
    // number.
    if (!map || action < 0 || !HumanImageLib::IsMoveAction(static_cast<uint32_t>(action))) return;
    Point centre;
    map->GetUserScreenPosition(centre);
    // Cancels the position and puts the centre in its place: with position x 1000, centre x 300
    // and offset 0, the offset becomes -700, and 1000 - 700 is 300.
    offsetTop += centre.y - position_.y;
    offsetLeft += centre.x - position_.x;
}

void UserObject::Draw(int32_t offsetTop, int32_t offsetLeft) {
    // The offsets are copies, so the shift lasts for this draw only; DrawShadow makes the same
    // shift to keep the shadow with the figure.
    CentreOffsets(offsetTop, offsetLeft);
    HumanObject::Draw(offsetTop, offsetLeft);
}

void UserObject::DrawShadow(int32_t offsetTop, int32_t offsetLeft) {
    CentreOffsets(offsetTop, offsetLeft);
    HumanObject::DrawShadow(offsetTop, offsetLeft);
}

void UserObject::CancelPendingCast() {
    if (ActionInventory* actions = ActionInventory::Instance()) actions->CancelCast();
}

int32_t UserObject::EndAction() {
    CancelPendingCast();
    return HumanObject::EndAction();
}

double UserObject::GetStepTime(bool twice) {
    const Status* status = Status::Instance();
    // A single step takes 0.8 and a double one 1.6; free movement makes both 0, and without a
    // Status the normal time holds.
    const double step = status && status->IsFreeMovement() ? 0.0 : 0.8;
    return twice ? 2 * step : step;
}
