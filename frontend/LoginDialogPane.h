// The modal login dialog: a user id and a password, logged in to the server the socket is
// connected to. It waits for the answer behind a screen dimmer, reports it, and on success closes
// and hands over to its owner's EnterGame. In language 3 the id comes from outside and is locked,
// a change-password page is offered, and the dialog follows the server to another game server.
//
// The id typed at each login is announced to the observers as 'LDun' with "UserName".
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "ui/dialogs/DialogPane.h"

class MainMenuPane;
class SBrowserPacket;
class SCheckPacket;
class SVersionCheckPacket;
class STransferServerPacket;
class ScreenDimmer;
class TextEditControlPane;

class LoginDialogPane : public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 1;
    static constexpr int32_t kHolder = 1;
    static constexpr int32_t kLayer = 2;
    static constexpr uint32_t kUserNameCode = 'LDun';
    static constexpr uint32_t kWaitMs = 20000;
    static constexpr int32_t kPasswordLength = 8;
    static constexpr size_t kPageIdLength = 255;
    // A field's text cut to the length its message carries.
    static std::u16string Cut(const std::u16string& text, size_t length) {
        return text.substr(0, std::min(text.size(), length));
    }
    static constexpr size_t kPageAddressCapacity = 65536;

    enum Control : int32_t {
        kLoopVideo = 0,
        kOnceVideo = 1,
        kUserId = 2,
        kPassword = 3,
        kLogin = 4,
        kCancel = 5,
        kChangePassword = 6,
        kPageFrame = 7,
        kPageUserId = 8,
        kOldPassword = 9,
        kNewPassword = 10,
        kRepeatPassword = 11,
        kChange = 12,
        kPageCancel = 13,
    };

    // The user id is used only in language 3 (null: the application's preset id).
    LoginDialogPane(MainMenuPane* owner, uint8_t quitOnCancel, const char16_t* userId);
    ~LoginDialogPane() override;

    void OnCommand(int32_t index, int32_t part) override;
    // The login button is enabled exactly while both fields hold text.
    void UpdateControls() override;
    bool OnPacketEvent(Event* event) override;

    bool IsWaiting() const { return dimmer_ != nullptr; }
    bool IsPageOpen() const;
    const std::u16string& GetPageAddress() const { return pageAddress_; }

    // The answers of the dimmer's time-out and of the browser-page alert.
    void OnWaitTimeout(uint32_t value);
    void OnBrowserAnswer(uint32_t answer);

private:
    TextEditControlPane* Edit(int32_t index) const;
    void ShowControl(int32_t index, bool show);
    void EnableControl(int32_t index, bool enable);
    Pane* AlertParent() const;
    void StartWaiting();
    void StopWaiting();
    void CloseDialog();
    void Login();
    void Cancel();
    void ShowChangePassword();
    void HideChangePassword();
    void ChangePassword();
    void OnVersionCheck(SVersionCheckPacket& packet);
    void OnCheckResult(const SCheckPacket& packet);
    void OnBrowserPage(const SBrowserPacket& packet);
    bool OnTransferServer(const STransferServerPacket& packet);

    MainMenuPane* owner_;
    ScreenDimmer* dimmer_ = nullptr;
    std::u16string pageAddress_;
    uint8_t quitOnCancel_;
};
