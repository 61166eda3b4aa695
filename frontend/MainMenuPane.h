// The front end's hub after the intro: a modal menu of four buttons (new account, login, another
// server, change password) with a change-password page. Every way into the game passes through a
// MainMenuPane: it keeps the id of the player who logs in and owns EnterGame, which the login
// dialog calls after a successful login. Made in direct mode it shows no menu, opens the login
// dialog or the account dialogs at once and only owns them.
//
// While shown, the menu also answers the server messages that reach it (version answer,
// password-change result, hand-over, system message) and offers the reconnect when the server
// closes the connection. The reconnect is a greeted connection like the first one: the greeting
// that follows is answered here with the hello step.
//
// MainEpilogPane plays the menu's transition video before the next dialog opens.
#pragma once

#include <cstdint>
#include <string>

#include "app/Singleton.h"
#include "net/GreetingScanner.h"
#include "ui/dialogs/DialogPane.h"

class SCheckPacket;
class SVersionCheckPacket;
class SMessagePacket;
class STransferServerPacket;
class TextEditControlPane;
class VideoPlayer;

class MainMenuPane : public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 0;
    static constexpr int32_t kHolder = 0;
    static constexpr int32_t kAccountHolder = 7;
    static constexpr int32_t kLayer = 2;
    static constexpr uint32_t kUserIdCapacity = 256;

    enum Control : int32_t {
        kNewAccount = 0,
        kLogin = 1,
        kServer = 2,
        kChangePassword = 3,
        kPageFrame = 4,
        kPageUserId = 5,
        kOldPassword = 6,
        kNewPassword = 7,
        kRepeatPassword = 8,
        kChange = 9,
        kPageCancel = 10,
    };

    // direct 0 shows the menu. Otherwise nothing is registered: newAccount 0 opens the login
    // dialog (cancelling it ends the program), any other value the account dialogs.
    MainMenuPane(uint8_t direct, uint8_t newAccount);
    ~MainMenuPane() override;

    void OnCommand(int32_t index, int32_t part) override;
    // 'LDun' keeps the typed user id, cut to UserIdLength characters.
    void OnNotify(SubjectObserver* subject, Message* message) override;
    bool OnPacketEvent(Event* event) override;
    // The server closed the connection: the alert that offers the reconnect.
    bool OnSystemEvent(Event* event) override;

    // After a successful login: the menu goes to the bin (a shown one through its dialog), the
    // profile of the user id is loaded, and the map screen, the player's state, the in-game
    // holders and dialogs and the loading dialog are made. Once per entry; ExitGame between two.
    void EnterGame();
    // Deletes what EnterGame made outside the skin dialogs, each piece only when it exists; the
    // profile is saved as it goes. Needs no menu: the map screen calls it on the next menu when
    // the player leaves, and the shutdown when the program ends in the world.
    static void ExitGame();

    const char16_t* GetUserId() const { return userId_; }
    uint8_t IsDirect() const { return direct_; }

    // The login dialog owned by this object, which hears its user id ('LDun').
    void OpenLoginDialog(uint8_t quitOnCancel);
    // Holder 7 and the three dialogs of a new account, this object their owner.
    void OpenAccountDialogs();
    // Commands 0 to 2 once their video has ended; the menu closes for the server selection.
    void RunEpilogue(uint32_t mode);

    // The answer of the connection-lost alert: 1 reconnects, 0 goes to the server selection.
    void OnReconnectAnswer(uint32_t answer);

private:
    TextEditControlPane* Edit(int32_t index) const;
    void ShowControl(int32_t index, bool show);
    void ShowChangePassword();
    void HideChangePassword();
    void ChangePassword();
    void StartEpilogue(uint32_t mode);
    void ShowConnectionLost(bool twoButtons);
    void OnVersionCheck(SVersionCheckPacket& packet);
    void OnCheckResult(const SCheckPacket& packet);
    void OnTransferServer(const STransferServerPacket& packet);
    void OnMessage(const SMessagePacket& packet);

    char16_t userId_[kUserIdCapacity] = {};
    uint8_t direct_ = 0;
    GreetingScanner scanner_;
};

class MainEpilogPane : public Pane, public Singleton<MainEpilogPane> {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    static constexpr int32_t kVideoEntry = 2;
    static constexpr uint32_t kDoneTimer = 'MEda';

    enum Mode : uint32_t { kNewAccountMode = 0, kLoginMode = 1, kServerMode = 2 };

    MainEpilogPane(MainMenuPane* owner, uint32_t mode);
    ~MainEpilogPane() override;

    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    // The video cannot be skipped.
    bool OnMouseEvent(Event* event) override;
    bool OnKeyEvent(Event* event) override;
    // Advances the video; once it has ended, the next dialog opens in the following frame.
    void Draw(int32_t top, int32_t left) override;

    uint32_t GetMode() const { return mode_; }

private:
    uint32_t mode_;
    MainMenuPane* owner_;
    VideoPlayer* video_ = nullptr;
    uint32_t armed_ = 0;
};
