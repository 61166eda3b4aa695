/*
 * Switches between the community lists from one row of buttons, keeping at most one open through
 * this menu. OnCommand sends the friend and user buttons to ToggleList and the four guild buttons
 * to ToggleGuildList, which share one dialog and differ by kind. Visibility is held by SkinMan,
 * not here, so each press asks it afresh what is shown.
 */
#include "dialogs/community/CommunityMenuDialog.h"

#include "dialogs/community/FriendListDialog.h"
#include "dialogs/community/GuildListDialog.h"
#include "dialogs/community/UserListDialog.h"
#include "ui/dialogs/SkinMan.h"

DEFINE_CLASS_RECORD(CommunityMenuDialog, ModelessDialogPane)

namespace {

// HideLists knows only the kinds in this table; a list left out would stay open beside another.
constexpr int32_t kCommunityListKinds[] = {UserListDialog::kKind, FriendListDialog::kKind, GuildListDialog::kKind};

template <typename T>
T* CommunityList() {
    SkinMan* skins = SkinMan::Instance();
    // Gives null when the dialog does not exist or is of another type, so callers have to check.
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

// The friend list and the user list: the list shown goes (the menu stays); another list makes
// way for it, asked for anew unless it was within the guard's time.
template <typename T>
void CommunityMenuDialog::ToggleList() {
    SkinMan* skins = SkinMan::Instance();
    if (!skins) return;
    if (skins->IsDialogVisible(T::kKind)) {
        skins->ShowDialog(T::kKind, false);
        skins->ShowDialog(kKind, true);
        return;
    }
    if (T* list = CommunityList<T>()) list->Request();
    // Hiding has to come before showing, or HideLists would close the list just opened.
    HideLists();
    skins->ShowDialog(T::kKind, true);
}

void CommunityMenuDialog::ToggleGuildList(uint8_t kind) {
    SkinMan* skins = SkinMan::Instance();
    GuildListDialog* guild = CommunityList<GuildListDialog>();
    if (!skins || !guild) return;
    const bool shown = skins->IsDialogVisible(GuildListDialog::kKind);
    // Only the button of the kind on display closes the list. With kind 0 shown, the button for
    // kind 2 falls through, sets the new kind and requests it.
    if (shown && guild->GetKind() == kind) {
        skins->ShowDialog(GuildListDialog::kKind, false);
        skins->ShowDialog(kKind, true);
        return;
    }
    guild->SetKind(kind);
    guild->Request();
    // An open guild list just changes its content; going on to HideLists would hide it first.
    if (shown) return;
    HideLists();
    skins->ShowDialog(GuildListDialog::kKind, true);
}

void CommunityMenuDialog::OnCommand(int32_t index, int32_t part) {
    switch (index) {
    case kGuildKind0Button: ToggleGuildList(0); break;
    case kFriendButton: ToggleList<FriendListDialog>(); break;
    case kUserButton: ToggleList<UserListDialog>(); break;
    case kGuildKind2Button: ToggleGuildList(2); break;
    case kGuildKind1Button: ToggleGuildList(1); break;
    case kGuildKind3Button: ToggleGuildList(3); break;
    default: ModelessDialogPane::OnCommand(index, part); break;
    }
}
