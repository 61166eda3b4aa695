/*
 * Shows the friend list and carries its changes both ways. Commands from the buttons go out
 * through memberrequests, while packets of the friend list subtype come in through OnPacketEvent
 * and change the hosted UserListPane row by row or as a whole. Rows are not changed when a command
 * is sent, only when a packet arrives. A request to become friends opens an alert, whose answer
 * object calls back into AnswerRequest.
 */
#include "dialogs/community/FriendListDialog.h"

#include <vector>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "dialogs/community/MemberRequests.h"
#include "dialogs/community/UserListPane.h"
#include "net/packets/SMemberListPacket.h"
#include "ui/core/PaneMan.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/PaneAnswer.h"
#include "ui/dialogs/SkinMan.h"

DEFINE_CLASS_RECORD(FriendListDialog, ModelessDialogPane)

namespace {

// Received and sent operations are numbered separately: 2 is kCameOnline when it arrives but
// kSendAccept when it is sent, so the two enums must not be mixed.
enum FriendSub : uint8_t { kWholeList = 0, kAsked = 1, kCameOnline = 2, kRemoved = 3, kSwitchValue = 4 };
enum FriendSend : uint8_t { kSendList = 0, kSendAccept = 2, kSendRefuse = 3, kSendRemove = 4, kSendSwitch = 5 };

// Each alert keeps its own requester: a second request arriving while the first alert is open
// must not turn the first answer onto the second player. Bound to the list, it is dropped
// unheard when the list goes.
class FriendRequestAnswer final : public PaneBoundAnswer {
public:
    FriendRequestAnswer(FriendListDialog* owner, std::u16string requester)
        : owner_(owner), requester_(std::move(requester)) {}
    void Call(uint32_t value) override {
        // The reference is resolved at the moment of the answer, since the list may have closed
        // while the alert was open.
        if (FriendListDialog* owner = owner_.Get()) owner->AnswerRequest(requester_, value);
    }
    size_t GetSize() const override { return sizeof(*this); }
    Pane* GetOwner() const override { return owner_.Get(); }

private:
    PaneRef<FriendListDialog> owner_;
    std::u16string requester_;
};

}  // namespace

FriendListDialog::FriendListDialog() {
    // The skin is built first because the title and the list host below are looked up among this
    // dialog's controls.
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, nullptr, nullptr);
    UserListPane::SetTitle(this, kTitle, kTitleString);
    list_ = UserListPane::HostIn(this, kListHost, true);
}

void FriendListDialog::Request() {
    // Opening the list repeatedly would send a request each time; the flag allows one, and the
    // timer sets it again after kRequestGuardMs.
    if (!mayRequest_) return;
    memberrequests::SendFriend(kSendList);
    mayRequest_ = 0;
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kRequestTimer, kRequestGuardMs, 0, 0);
}

void FriendListDialog::AnswerRequest(const std::u16string& requester, uint32_t accepted) {
    // Only the value 1 accepts; 0 and any other answer send a refusal.
    memberrequests::SendFriend(accepted == 1 ? kSendAccept : kSendRefuse, requester);
}

void FriendListDialog::OnCommand(int32_t index, int32_t part) {
    switch (index) {
    case kAddButton: new AddFriendDialog(); break;
    case kRemoveButton: {
        std::u16string name;
        if (list_) list_->GetSelectedName(&name);
        // A negative row means nothing is selected, and then no removal is sent. The row itself
        // stays until the server's kRemoved packet takes it out.
        if (list_ && list_->GetSelected() >= 0) memberrequests::SendFriend(kSendRemove, name);
        break;
    }
    case kSwitch:
        if (ControlPane* option = GetControl(kSwitch))
            memberrequests::SendFriend(kSendSwitch, {}, static_cast<uint8_t>(option->GetValue()));
        break;
    case kWhisperButton:
        if (list_) list_->WhisperToSelected();
        break;
    default: ModelessDialogPane::OnCommand(index, part); break;
    }
}

void FriendListDialog::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    if (id == kRequestTimer) {
        mayRequest_ = 1;
        return;
    }
    ModelessDialogPane::OnTimer(id, a, b);
}

bool FriendListDialog::OnPacketEvent(Event* event) {
    const auto* packet = dynamic_cast<const SMemberListPacket*>(event->packet.get());
    // Other member lists share this packet class, so the subtype decides; the rest goes to the
    // base class.
    if (packet && packet->subType == memberrequests::kFriendList) return OnFriendPacket(*packet);
    return ModelessDialogPane::OnPacketEvent(event);
}

bool FriendListDialog::OnFriendPacket(const SMemberListPacket& packet) {
    // The whole list and the switch value return true, as they concern this dialog alone. The
    // other operations return false, which lets the packet go on to further panes.
    switch (packet.operation) {
    case kWholeList: {
        std::vector<UserData> entries;
        entries.reserve(packet.members.size());
        for (const SMemberListPacket::Member& m : packet.members) entries.push_back(UserData::Make(m.name, m.state));
        if (list_) {
            list_->FillOnlineFirst(entries);
            list_->TraceRows(kKind);
        }
        return true;
    }
    case kAsked: {
        // The name is cut once, so the alert shows exactly the name that the answer later sends.
        // The answer object copies it, as the next request overwrites this member.
        requester_ = packet.name.substr(0, UserData::kMaxName);
        const LanguageMan* language = LanguageMan::Instance();
        // Without language strings the alert shows the bare name.
        const std::u16string text = language ? language->Format(kRequestString, {requester_}) : requester_;
        new AlertPane(text.c_str(), nullptr, 0, 1, new FriendRequestAnswer(this, requester_));
        return false;
    }
    case kCameOnline:
        if (list_) {
            // The new row goes in where the offline rows begin, which keeps online friends on top:
            // with three online rows it takes index 3.
            list_->InsertRow(list_->FirstOfflineRow(), UserData::Make(packet.name, 1), true);
            list_->TraceRows(kKind);
        }
        return false;
    case kRemoved:
        if (list_) {
            const int32_t row = list_->FindName(packet.name);
            // A name that is not in the list gives a negative row and changes nothing.
            if (row >= 0) {
                list_->RemoveRange(row, 1, true);
                list_->TraceRows(kKind);
            }
        }
        return false;
    case kSwitchValue:
        if (ControlPane* option = GetControl(kSwitch)) option->SetValue(packet.value);
        return true;
    default: return false;
    }
}
