/*
 * Shows the online users in a list hosted inside a skin dialog. Request asks the server for the
 * rows and closes a gate, mayRequest_, which the request timer opens again. The answer comes back
 * through OnPacketEvent, which replaces all rows or sets the option switch. Buttons arrive by
 * control index in OnCommand.
 */
#include "dialogs/community/UserListDialog.h"

#include "app/Event.h"
#include "dialogs/community/MemberRequests.h"
#include "dialogs/community/UserListPane.h"
#include "net/packets/SMemberListPacket.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"

DEFINE_CLASS_RECORD(UserListDialog, ModelessDialogPane)

namespace {

enum UserSub : uint8_t { kUserSwitchValue = 0, kUserRows = 1 };

}  // namespace

UserListDialog::UserListDialog() {
    // The skin must build the controls first, since the title and the list host are looked up
    // among them by index. Without a host control list_ stays null, so each use of it is checked.
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, nullptr, nullptr);
    UserListPane::SetTitle(this, kTitle, kTitleString);
    list_ = UserListPane::HostIn(this, kListHost, false);
}

void UserListDialog::Request() {
    // A call while the gate is closed is dropped, not queued for later.
    if (!mayRequest_) return;
    memberrequests::SendUser(kUserRows);
    mayRequest_ = 0;
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kRequestTimer, kRequestGuardMs, 0, 0);
}

void UserListDialog::OnCommand(int32_t index, int32_t part) {
    switch (index) {
    case kSwitch:
        if (ControlPane* option = GetControl(kSwitch))
            memberrequests::SendUser(kUserSwitchValue, static_cast<uint8_t>(option->GetValue()));
        break;
    case kRefreshButton: Request(); break;
    case kWhisperButton:
        if (list_) list_->WhisperToSelected();
        break;
    default: ModelessDialogPane::OnCommand(index, part); break;
    }
}

void UserListDialog::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    if (id == kRequestTimer) {
        mayRequest_ = 1;
        return;
    }
    ModelessDialogPane::OnTimer(id, a, b);
}

bool UserListDialog::OnPacketEvent(Event* event) {
    const auto* packet = dynamic_cast<const SMemberListPacket*>(event->packet.get());
    // Member list messages for the other lists go on to the base class, as does an event without a
    // packet.
    if (!packet || packet->subType != memberrequests::kUserList) return ModelessDialogPane::OnPacketEvent(event);
    if (packet->operation == kUserSwitchValue) {
        if (ControlPane* option = GetControl(kSwitch)) option->SetValue(packet->value);
        return true;
    }
    if (packet->operation != kUserRows) return false;
    if (list_) {
        list_->RemoveAll();
        // Each row is marked online, so WhisperToSelected accepts it and it is drawn in the online
        // colour. The packet's state becomes the row's number.
        for (const SMemberListPacket::Member& m : packet->members) list_->AddRow(UserData::Make(m.name, 1, m.state, m.job));
        list_->TraceRows(kKind);
    }
    return true;
}
