// The community menu (skin kind 30): six buttons that open the friend list, the user list and
// the guild member lists of kinds 0 to 3, one list at a time; the button of the list that is
// shown hides it again.
#pragma once

#include <cstdint>

#include "ui/dialogs/DialogPane.h"

class CommunityMenuDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 30;
    // Controls of the skin dialog.
    static constexpr int32_t kGuildKind0Button = 1;
    static constexpr int32_t kFriendButton = 2;
    static constexpr int32_t kUserButton = 3;
    static constexpr int32_t kGuildKind2Button = 4;
    static constexpr int32_t kGuildKind1Button = 5;
    static constexpr int32_t kGuildKind3Button = 6;

    CommunityMenuDialog();

    // Hides whichever list is shown; true when one was.
    static bool HideLists();

    void OnCommand(int32_t index, int32_t part) override;

private:
    template <typename T>
    void ToggleList();
    void ToggleGuildList(uint8_t kind);
};
