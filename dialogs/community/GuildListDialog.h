// The guild member lists (skin kind 33): four lists, kinds 0 to 3, one shown at a time. Each
// kind is asked for on its own at most once in 31 seconds and kept in its cache, so that
// switching back shows the kind's last list at once.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dialogs/community/UserListPane.h"
#include "ui/dialogs/DialogPane.h"

class GuildListDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 33;
    static constexpr uint8_t kKinds = 4;
    static constexpr uint8_t kNoKind = 255;
    // The user list's timer id, told apart by the kind in its first value.
    static constexpr uint32_t kRequestTimer = 'ULeu';
    static constexpr uint32_t kRequestGuardMs = 31000;
    // The title of kind k is this string + k.
    static constexpr int kTitleString = 481;
    // Controls of the skin dialog.
    static constexpr int32_t kWhisperButton = 1;
    static constexpr int32_t kTitle = 2;
    static constexpr int32_t kListHost = 3;

    GuildListDialog();

    void Request();
    void SetKind(uint8_t kind);
    uint8_t GetKind() const { return kind_; }
    bool MayRequest(uint8_t kind) const { return kind < kKinds && mayRequest_[kind] != 0; }
    UserListPane* GetList() const { return list_; }

    void OnCommand(int32_t index, int32_t part) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    bool OnPacketEvent(Event* event) override;

private:
    void Refill();

    uint8_t kind_ = kNoKind;
    std::array<int32_t, kKinds> mayRequest_{1, 1, 1, 1};
    UserListPane* list_ = nullptr;
    std::array<std::vector<UserData>, kKinds> cache_;
};
