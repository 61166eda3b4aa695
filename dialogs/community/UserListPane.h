// The rows of the community lists: a member's name, for the user list also a number and a job,
// and whether the member is online. The friend and guild lists show the name alone (compact);
// the user list shows the number and the job's name before it. A double click, or a list's
// whisper button, starts a whisper to the selected member when it is online. AddFriendDialog is
// the friend list's small window that asks another player for friendship.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls/ListPane.h"
#include "ui/dialogs/DialogPane.h"

class TextEditControlPane;

struct UserData {
    static constexpr int32_t kMaxName = 30;
    char16_t name[kMaxName + 1] = {};
    uint8_t number = 0;
    uint8_t job = 0;
    uint8_t online = 0;

    // The name cut to kMaxName characters.
    static UserData Make(std::u16string_view name, uint8_t online, uint8_t number = 0, uint8_t job = 0);
    std::u16string_view Name() const { return name; }
};

class UserListPane : public ListPane<UserData> {
public:
    // The selection band begins this far right of a cell's left edge.
    static constexpr int32_t kBandInset = 20;
    static constexpr int32_t kFullNameOffset = 78;
    static constexpr int32_t kCompactNameOffset = 6;
    static constexpr Color kSelectedBand{255, 121, 49, 112};
    static constexpr Color kOnlineText{231, 231, 231, 240};
    static constexpr Color kOfflineText{24, 28, 24, 240};
    // The job names: this string is job 0's.
    static constexpr int kJobString = 455;

    UserListPane(int16_t cellWidth, bool compact);
    // A list as wide as the dialog's scrollable control at the index, hosted there; null when
    // the skin has no such control.
    static UserListPane* HostIn(DialogPane* dialog, int32_t index, bool compact);
    // The dialog's text control at the index shows the language string.
    static void SetTitle(DialogPane* dialog, int32_t index, int string);

    bool IsCompact() const { return compact_ != 0; }
    void WhisperToSelected();
    // The selected row's name; empty without a selection.
    void GetSelectedName(std::u16string* out) const;
    // Every row replaced by the entries: online ones first, offline ones after, each group in
    // the order given.
    void FillOnlineFirst(const std::vector<UserData>& entries);
    // Where a friend coming online goes: before the first offline row, or at the end.
    int32_t FirstOfflineRow() const;
    // The first row of exactly this name; -1 for none.
    int32_t FindName(std::u16string_view name) const;
    // The trace's word that the list of the skin kind now holds its rows.
    void TraceRows(int32_t kind) const;

    void OnItemActivated() override;
    void DrawCell(int32_t index, const UserData& row, const Rect& cell) override;
    void SetRect(const Rect* rect) override;

private:
    int32_t compact_;
};

class AddFriendDialog : public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    static constexpr Rect kPlace{410, 645, 437, 795};
    static constexpr int kLabelString = 80;
    static constexpr Color kTextColor{255, 255, 0, 255};
    static constexpr Color kBackColor{0, 0, 0, 255};
    static constexpr int32_t kNameBox = 1;

    AddFriendDialog();

    TextEditControlPane* NameBox() const;
    bool OnKeyEvent(Event* event) override;
};
