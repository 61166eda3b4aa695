// The users online (skin kind 31), each with a number and a job: asked for on its first showing
// and by its refresh button, at most once in 31 seconds.
#pragma once

#include <cstdint>

#include "ui/dialogs/DialogPane.h"

class UserListPane;

class UserListDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 31;
    static constexpr uint32_t kRequestTimer = 'ULeu';
    static constexpr uint32_t kRequestGuardMs = 31000;
    static constexpr int kTitleString = 480;
    // Controls of the skin dialog.
    static constexpr int32_t kTitle = 1;
    static constexpr int32_t kListHost = 2;
    static constexpr int32_t kSwitch = 3;
    static constexpr int32_t kRefreshButton = 4;
    static constexpr int32_t kWhisperButton = 5;

    UserListDialog();

    void Request();
    bool MayRequest() const { return mayRequest_ != 0; }
    UserListPane* GetList() const { return list_; }

    void OnCommand(int32_t index, int32_t part) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    bool OnPacketEvent(Event* event) override;

private:
    int32_t mayRequest_ = 1;
    UserListPane* list_ = nullptr;
};
