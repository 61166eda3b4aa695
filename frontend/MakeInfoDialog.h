// The account form of a new player (skin kind 12 in holder 7, beside the appearance dialogs):
// user id, password twice and, by language, the club-service question (language 0) or two detail
// texts. It checks the form, shows a summary, sends the account request and then the chosen
// looks, waits for the server's answer to each behind a screen dimmer, and closes the three
// dialogs once both were accepted. Opening and closing play the frames of control 0.
//
// The dialog keeps its own keyboard focus: the focus routine, Tab walks and keyboard-pressed
// buttons are static helpers the club-service dialog shares.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/FunctionObject.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/DialogPane.h"

class AlertPane;
class CNewUserPacket;
class CPacket;
class Event;
class LightEffectDimmer;
class MainMenuPane;
class ScreenDimmer;
struct SkinCustomControl;

// How long the form waits for each answer of the server, set by every new form.
extern uint32_t AccountWaitTimeout;

class MakeInfoDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 12;
    static constexpr int32_t kHolder = 7;
    static constexpr uint32_t kOpeningTimer = 'MIoa';
    static constexpr uint32_t kClosingTimer = 'MIca';
    static constexpr uint32_t kFrameStepMs = 70;
    static constexpr int32_t kLastFrame = 10;
    static constexpr int32_t kMaxPassword = 8;
    static constexpr int32_t kMaxSecondDetailLanguage2 = 32;
    static constexpr size_t kMaxClubName = 24;
    static constexpr size_t kMaxFieldUnits = 255;
    static constexpr uint32_t kDimLevel = 5;
    // The dimmer swallows the mouse and the keys.
    static constexpr uint32_t kDimFlags = 3;
    static constexpr uint32_t kWaitLanguage3 = 30000;
    static constexpr uint32_t kWaitOther = 10000;

    enum Control : int32_t {
        kFrame = 0,
        kUserId = 1,
        kPassword = 2,
        kPasswordAgain = 3,
        kFirstDetail = 4,  // language 0: the club question (a radio group, parts 1 and 2)
        kSecondDetail = 5,
        kOk = 6,
        kCancel = 7,
        kNoClubNote = 8,
        kClubNote = 9,
        kClubName = 10,
    };
    enum State : int32_t { kEditing = 6, kAccountSent = 7, kLooksSent = 8, kStopped = 9 };

    // The mail domain of the club service, shown after the club account name in the summary.
    static constexpr const char16_t* kClubMailDomain = u"zemkoclub.com";

    // Builds kind 12 into holder 7 (which must exist) and opens the first page.
    explicit MakeInfoDialog(MainMenuPane* owner);
    ~MakeInfoDialog() override;

    // Pages 0 to 3 open the form on that page; 4 closes it towards the club-service dialog.
    void ShowPage(int32_t page, const char16_t* clubName);
    void UpdateControls() override;

    void OnNotify(SubjectObserver* subject, Message* message) override;
    void OnCommand(int32_t index, int32_t part) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    bool OnKeyEvent(Event* event) override;
    bool OnPacketEvent(Event* event) override;
    // The server's answer to the account request or to the looks; ignored (and said on standard
    // error) while the form is still being filled in.
    void OnAccountResult(uint8_t code, const std::u16string& text);
    // Whether the mouse lies inside the dialog's rectangle (the screen's light effects ask).
    bool IsMouseOver() const;

    int32_t GetState() const { return state_; }
    int32_t GetFocus() const { return focus_; }
    int32_t GetFailedField() const { return failedField_; }
    uint32_t GetClubChoice() const { return clubChoice_; }
    const std::u16string& GetClubName() const { return clubName_; }
    bool IsWaiting() const { return waitDimmer_ != nullptr; }
    bool HasPendingRequest() const { return pending_ != nullptr; }
    // The summary text the OK command would show now.
    std::u16string SummaryText() const;

    // Where the packets go; tests catch them (null: the socket).
    using Sender = std::function<void(CPacket* packet)>;
    static void SetSender(Sender sender);

    // The focus routine: the old focus control loses the focus and its keys, control `index`
    // gains them when it exists and is focusable; otherwise `focus` keeps its value.
    static void MoveFocus(DialogPane& dialog, int32_t& focus, int32_t index);
    // Tab (forward) and Shift+Tab: the next focusable, enabled control, wrapping once round.
    static void StepFocus(DialogPane& dialog, int32_t& focus, bool backward);
    // Enter and Esc: the button shown pressed for a moment, then its command; nothing when the
    // button is disabled or absent.
    static void PressFromKeyboard(DialogPane& dialog, int32_t button);

    // Answers of the alerts.
    void FocusFailedField(uint32_t answer);
    void OnSummaryAnswer(uint32_t answer);
    void OnLooksAnswer(uint32_t answer);
    void OnWaitTimeout(uint32_t value);

private:

    void CreateCustomControl(SkinCustomControl* custom);
    void Open(int32_t page);
    void Ok();
    void Cancel();
    void ShowSummary();
    void ShowFieldAlert(int32_t field, int stringNumber);
    void MakeWaitDimmer();
    void DeleteWaitDimmer();
    void CloseWaitAlert();
    void CloseAll();
    void Send(CPacket* packet);
    std::u16string TextOf(int32_t index) const;
    void SetTextOf(int32_t index, const std::u16string& text);
    Pane* AlertParent() const;

    int32_t focus_ = -1;
    int32_t state_ = kEditing;
    int32_t failedField_ = 0;
    ScreenDimmer* waitDimmer_ = nullptr;
    LightEffectDimmer* lightDimmer_ = nullptr;
    std::unique_ptr<CNewUserPacket> pending_;
    PaneRef<AlertPane> waitAlert_;
    uint32_t clubChoice_ = 0;
    MainMenuPane* owner_ = nullptr;
    std::u16string clubName_;
    int language_ = 1;
};
