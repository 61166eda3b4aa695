// The club-service dialog of the account form (language 0). Mode 1: the player has a club
// account; the dialog asks for its id and password, asks the game server for the address of the
// check, checks the pair with one web request and hands the confirmed id back to the account
// form. Mode 0: an explanation with a button that opens the club's registration page and ends
// the program, and a button back to the form. Modeless: it opens and closes through the frames
// of its control 0 and keeps its own keyboard focus.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/dialogs/DialogPane.h"

class LightEffectDimmer;
struct SkinCustomControl;

class ZemkoClubAuthDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 14;
    static constexpr int32_t kAccountKind = 12;
    static constexpr uint32_t kOpenTimer = 'QXoa';
    static constexpr uint32_t kCloseTimer = 'QXca';
    static constexpr uint32_t kStepMs = 70;
    static constexpr uint16_t kOpenFrame = 10;
    static constexpr uint32_t kDimLevel = 5;
    static constexpr int16_t kMaxId = 24;
    static constexpr int16_t kMaxPassword = 8;
    static constexpr int32_t kMinLength = 4;

    enum Control : int32_t {
        kFrame = 0,
        kOK = 1,
        kCancel = 2,
        kIdCaption = 3,
        kRegister = 4,
        kBack = 5,
        kLoginCaption = 6,
        kId = 7,
        kPassword = 8,
        kOfferCaption = 9,
        kExplanation = 10,
    };
    static constexpr int32_t kControlCount = 11;

    // Strings of the language table.
    static constexpr int kStringFailed = 13;
    static constexpr int kStringOffer = 83;
    static constexpr int kStringBadId = 84;
    static constexpr int kStringBadPassword = 85;

    // Mode 1: the player has a club account; 0: the registration offer.
    explicit ZemkoClubAuthDialog(uint32_t mode);
    ~ZemkoClubAuthDialog() override;

    // Shows the frame image, disables the buttons and starts the opening or closing steps.
    void Animate(bool open);

    void OnNotify(SubjectObserver* subject, Message* message) override;
    void OnCommand(int32_t index, int32_t part) override;
    // OK is enabled exactly for an id of 4 to 24 and a password of 4 to 8 characters.
    void UpdateControls() override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    bool OnKeyEvent(Event* event) override;
    // The authorisation data (sub-type 3 of the browser message) is checked here.
    bool OnPacketEvent(Event* event) override;

    // Checks the id (lowered in place) and the password against the club service with the
    // address format the game server sent: 1 when the service accepted them, else 0 after an
    // alert. Nothing is sent for an id that is not all letters and digits, nor for an address
    // that the club-host setting does not allow.
    uint32_t CheckClubAccount(std::u16string& id, std::u16string& password, std::u16string_view format);
    // The answer of the check's alerts: the focus goes to the failed field.
    void FocusFailedField(uint32_t answer);
    // Takes the focus from the control that holds it and gives it to control index when that is
    // focusable (otherwise the focus index stays as it was).
    void MoveFocus(int32_t index);

    int32_t GetFocus() const { return focus_; }
    int32_t GetFailedField() const { return failedField_; }
    uint32_t IsAuthorised() const { return authorised_; }
    uint32_t GetMode() const { return mode_; }
    const std::u16string& GetClubId() const { return clubId_; }
    const LightEffectDimmer* GetDimmer() const { return dimmer_; }

private:
    void CreateCustomControl(SkinCustomControl* made);
    void OpenPage();
    void CloseStep();
    void ShowControls(std::initializer_list<int32_t> indices, bool show);
    void EnableControls(std::initializer_list<int32_t> indices, bool enable);
    // Pressed look on a button from the keyboard, then the first of the two commands whose
    // button is enabled.
    void PressFromKeyboard(int32_t shown, int32_t first, int32_t second);
    void Fail(int32_t field, int string);
    void Step(int32_t forward);

    int32_t focus_ = -1;
    int32_t failedField_ = -1;
    LightEffectDimmer* dimmer_ = nullptr;
    uint32_t authorised_ = 0;
    uint32_t mode_ = 0;
    std::u16string clubId_;
};
