// The player's friends with their online state (skin kind 32): filled from the server on its
// first showing and again when asked after 31 seconds; friends are added (AddFriendDialog),
// removed, whispered to, and other players' friend requests answered in an alert.
#pragma once

#include <cstdint>
#include <string>

#include "ui/dialogs/DialogPane.h"

class SMemberListPacket;
class UserListPane;

class FriendListDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 32;
    static constexpr uint32_t kRequestTimer = 'FReu';
    static constexpr uint32_t kRequestGuardMs = 31000;
    static constexpr int kTitleString = 479;
    static constexpr int kRequestString = 485;
    // Controls of the skin dialog.
    static constexpr int32_t kAddButton = 1;
    static constexpr int32_t kRemoveButton = 2;
    static constexpr int32_t kSwitch = 3;
    static constexpr int32_t kWhisperButton = 4;
    static constexpr int32_t kTitle = 6;
    static constexpr int32_t kListHost = 7;

    FriendListDialog();

    // Asks for the list unless it was asked within the guard's time.
    void Request();
    UserListPane* GetList() const { return list_; }
    bool MayRequest() const { return mayRequest_ != 0; }
    // The name of the last player who asked for friendship.
    const std::u16string& GetRequester() const { return requester_; }
    // The answer to a friend request alert: 1 accepts, 0 refuses.
    void AnswerRequest(const std::u16string& requester, uint32_t accepted);

    void OnCommand(int32_t index, int32_t part) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    bool OnPacketEvent(Event* event) override;

private:
    bool OnFriendPacket(const SMemberListPacket& packet);

    int32_t mayRequest_ = 1;
    UserListPane* list_ = nullptr;
    std::u16string requester_;
};
