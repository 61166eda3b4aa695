/*
 * Shows experience from status packets and switches the group button by the player's own object
 * information. The button starts disabled and the bar's maximum is set to 100 before any packet
 * arrives. OnPacketEvent lets status packets pass on to others and claims only the full reply
 * about this player. Controls are looked up at each use, and a missing one is skipped.
 */
#include "dialogs/screen/ExpBarDialog.h"

#include <cwchar>

#include "app/Event.h"
#include "dialogs/community/GroupMemberDialog.h"
#include "dialogs/screen/NumberControl.h"
#include "net/packets/SObjectInfoReplyPacket.h"
#include "net/packets/SStatusPacket.h"
#include "ui/dialogs/SkinMan.h"
#include "world/UserObject.h"

DEFINE_CLASS_RECORD(ExpBarDialog, ModelessDialogPane)

namespace {

constexpr uint8_t kExpBarAlpha = 18;
// The switch of the player's own information that allows the group member list.
constexpr uint32_t kGroupSwitch = 1u << 0;

}  // namespace

ExpBarDialog::ExpBarDialog() {
    const SkinMan::CustomControlMaker numbers =
        NumberControl::SkinMaker(NumberControl::kCentred, NumberControl::kConstantAlpha, kExpBarAlpha, L"0%");
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, &numbers, nullptr);
    if (ControlPane* group = GetControl(kGroupButton)) group->Disable();
    if (ControlPane* bar = GetControl(kBar)) bar->SetMaximum(kFullBar);
}

bool ExpBarDialog::OnPacketEvent(Event* event) {
    if (const auto* status = dynamic_cast<const SStatusPacket*>(event->packet.get())) {
        if (status->Has(SStatusPacket::kExperience)) {
            // A value of 130 is shown as a full bar and 100%.
            const uint32_t percent = status->experienceWord > kFullBar ? kFullBar : status->experienceWord;
            if (ControlPane* bar = GetControl(kBar)) bar->SetValue(static_cast<int32_t>(percent));
            if (auto* number = dynamic_cast<NumberControl*>(GetControl(kPercent))) {
                wchar_t text[NumberControl::kTextCapacity];
                // The size is counted in wide characters, not bytes, and the percent sign is
                // passed as an argument rather than written in the format.
                std::swprintf(text, NumberControl::kTextCapacity, L"%u%ls", percent, L"%");
                number->SetText(text, 0);
            }
        }
        return false;
    }
    // Only the full reply carries the switches; the short one's flags byte means something else.
    const auto* reply = dynamic_cast<const SObjectInfoReplyPacket*>(event->packet.get());
    // The flags must equal kNameBlock exactly; a reply with further bits set is left to others.
    if (!reply || reply->kind != SObjectInfoReplyPacket::kFull || reply->flags != SObjectInfoReplyPacket::kNameBlock)
        return false;
    const UserObject* user = UserObject::Instance();
    if (!user || reply->objectId != user->GetID()) return false;
    // Only the lowest bit matters: switches of 3 enable the button, 2 disables it.
    if (ControlPane* group = GetControl(kGroupButton)) group->SetEnabled((reply->switches & kGroupSwitch) != 0 ? 1 : 0);
    return true;
}

void ExpBarDialog::OnCommand(int32_t index, int32_t) {
    if (index != kGroupButton) return;
    if (GroupMemberDialog* group = GroupMemberDialog::Instance()) group->ToggleShown();
}

bool ExpBarDialog::OnMouseEvent(Event* event) {
    ModelessDialogPane::OnMouseEvent(event);
    return true;
}
