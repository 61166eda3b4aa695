#include "dialogs/community/CommunityMenuDialog.h"

#include "dialogs/community/FriendListDialog.h"
#include "dialogs/community/GuildListDialog.h"
#include "dialogs/community/UserListDialog.h"
#include "ui/dialogs/SkinMan.h"

DEFINE_CLASS_RECORD(CommunityMenuDialog, ModelessDialogPane)

namespace {

constexpr int32_t kCommunityListKinds[] = {UserListDialog::kKind, FriendListDialog::kKind, GuildListDialog::kKind};

template <typename T>
T* CommunityList() {
    SkinMan* skins = SkinMan::Instance();
    return skins ? dynamic_cast<T*>(skins->GetDialog(T::kKind)) : nullptr;
}

}  // namespace

CommunityMenuDialog::CommunityMenuDialog() {
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, nullptr, nullptr);
}

bool CommunityMenuDialog::HideLists() {
    SkinMan* skins = SkinMan::Instance();
    if (!skins) return false;
    bool hidden = false;
    for (int32_t kind : kCommunityListKinds) {
        if (!skins->IsDialogVisible(kind)) continue;
        skins->ShowDialog(kind, false);
        hidden = true;
    }
    return hidden;
}

void CommunityMenuDialog::ToggleFriendList() {
    SkinMan* skins = SkinMan::Instance();
    if (!skins) return;
    if (skins->IsDialogVisible(FriendListDialog::kKind)) {
        skins->ShowDialog(FriendListDialog::kKind, false);
        skins->ShowDialog(kKind, true);
        return;
    }
    if (FriendListDialog* friends = CommunityList<FriendListDialog>()) friends->Request();
    HideLists();
    skins->ShowDialog(FriendListDialog::kKind, true);
}

void CommunityMenuDialog::ToggleUserList() {
    SkinMan* skins = SkinMan::Instance();
    if (!skins) return;
    if (skins->IsDialogVisible(UserListDialog::kKind)) {
        skins->ShowDialog(UserListDialog::kKind, false);
        skins->ShowDialog(kKind, true);
        return;
    }
    if (UserListDialog* users = CommunityList<UserListDialog>()) users->Request();
    HideLists();
    skins->ShowDialog(UserListDialog::kKind, true);
}

void CommunityMenuDialog::ToggleGuildList(uint8_t kind) {
    SkinMan* skins = SkinMan::Instance();
    GuildListDialog* guild = CommunityList<GuildListDialog>();
    if (!skins || !guild) return;
    const bool shown = skins->IsDialogVisible(GuildListDialog::kKind);
    if (shown && guild->GetKind() == kind) {
        skins->ShowDialog(GuildListDialog::kKind, false);
        skins->ShowDialog(kKind, true);
        return;
    }
    guild->SetKind(kind);
    guild->Request();
    if (shown) return;
    HideLists();
    skins->ShowDialog(GuildListDialog::kKind, true);
}

void CommunityMenuDialog::OnCommand(int32_t index, int32_t part) {
    switch (index) {
    case kGuildKind0Button: ToggleGuildList(0); break;
    case kFriendButton: ToggleFriendList(); break;
    case kUserButton: ToggleUserList(); break;
    case kGuildKind2Button: ToggleGuildList(2); break;
    case kGuildKind1Button: ToggleGuildList(1); break;
    case kGuildKind3Button: ToggleGuildList(3); break;
    default: ModelessDialogPane::OnCommand(index, part); break;
    }
}
