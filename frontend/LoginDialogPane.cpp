/*
 * Turns the dialog's buttons into login and password packets and handles what the server sends
 * back. Each request puts up a dimmer, and dimmer_ is non-null just while one is up; an answer,
 * the time-out or the destructor ends the wait. One kind of check result answers both requests,
 * and whether the change-password page is open tells which one is meant. A successful login closes
 * the dialog before the owner enters the game.
 */
#include "frontend/LoginDialogPane.h"

#include <algorithm>

#include "app/Application.h"
#include "app/Event.h"
#include "app/FunctionObject.h"
#include "app/LanguageMan.h"
#include "app/Message.h"
#include "frontend/FrontAnswers.h"
#include "frontend/FrontConnection.h"
#include "frontend/MainMenuPane.h"
#include "frontend/ServerSession.h"
#include "net/PacketTable.h"
#include "net/packets/CChangePasswordPacket.h"
#include "net/packets/CLoginPacket.h"
#include "net/packets/CTransferServerPacket.h"
#include "net/packets/SBrowserPacket.h"
#include "net/packets/SCheckPacket.h"
#include "net/packets/STransferServerPacket.h"
#include "net/packets/SVersionCheckPacket.h"
#include "ui/core/PaneMan.h"
#include "ui/core/ScreenDimmer.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/PaneAnswer.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/media/VideoPlayerControl.h"
#include "ui/text/TextEditControlPane.h"

DEFINE_CLASS_RECORD(LoginDialogPane, ModalDialogPane)

namespace {

constexpr uint32_t kDimmerLevel = 5;
constexpr uint32_t kSwallowAll = ScreenDimmer::kSwallowKeys | ScreenDimmer::kSwallowMouse;
constexpr size_t kLoginIdLength = 12;
constexpr int32_t kLoopVideoEntry = 3;
constexpr int32_t kOnceVideoEntry = 4;

// Without a language manager the answer is false, so the dialog behaves as in the other languages.
bool LanguageThree() {
    const LanguageMan* language = LanguageMan::Instance();
    return language && language->GetLanguage() == 3;
}

void RequestQuit() {
    if (Application* app = Application::Instance()) app->RequestQuit();
}

}  // namespace

LoginDialogPane::LoginDialogPane(MainMenuPane* owner, uint8_t quitOnCancel, const char16_t* userId)
    : owner_(owner), quitOnCancel_(quitOnCancel) {
    SkinMan* skins = SkinMan::Instance();
    if (skins) {
        // The holder is put up before the dialog is built; CloseDialog takes them down the other
        // way round, dialog first.
        if (Holder* holder = skins->CreateHolder(kHolder, 1)) {
            const Rect r = holder->GetRect();
            holder->Register(&r, nullptr, nullptr, kLayer);
        }
        const SkinMan::CustomControlMaker custom = [](SkinCustomControl* made) {
            // Only the two video records get their control here; for other indexes made->control
            // is left as it was.
            if (made->index == kLoopVideo || made->index == kOnceVideo)
                made->control = new VideoPlayerControl(&made->rect);
        };
        skins->BuildDialog(kKind, this, &custom, nullptr);
    }
    if (TextEditControlPane* id = Edit(kUserId)) id->SetMaxLength(static_cast<int16_t>(UserIdLength));
    if (TextEditControlPane* password = Edit(kPassword)) {
        password->SetMaxLength(kPasswordLength);
        password->SetPassword();
    }
    if (auto* video = dynamic_cast<VideoPlayerControl*>(GetControl(kLoopVideo))) video->OpenVideo(kLoopVideoEntry, 1, 0);
    if (auto* video = dynamic_cast<VideoPlayerControl*>(GetControl(kOnceVideo))) video->OpenVideo(kOnceVideoEntry, 0, 0);
    if (LanguageThree()) {
        // The loops here go through the Control enum by number, 9 to 11 for the password fields
        // and 7 to 13 for the page, so reordering its members changes what they reach.
        for (int32_t i = kOldPassword; i <= kRepeatPassword; ++i) {
            if (TextEditControlPane* edit = Edit(i)) {
                edit->SetMaxLength(kPasswordLength);
                edit->SetPassword();
            }
        }
        for (int32_t i = kPageFrame; i <= kPageCancel; ++i) ShowControl(i, false);
        if (TextEditControlPane* id = Edit(kUserId)) {
            id->SetText(userId ? userId : Application::PresetUserId());
            id->Disable();
        }
        SetFocusControl(kPassword);
    } else {
        // The change-password page belongs to language 3; elsewhere its controls do nothing and
        // are not shown.
        for (int32_t i = kChangePassword; i <= kPageCancel; ++i) ShowControl(i, false);
        SetFocusControl(kUserId);
    }
    SetDefaultButton(kLogin);
    SetCancelButton(kCancel);
    // Run once by hand so the login button fits the fields as they start: with an empty password
    // it starts disabled.
    UpdateControls();
}

// The dimmer's answer points back at this dialog, so a dimmer left up would call a dead object
// when its time ran out.
LoginDialogPane::~LoginDialogPane() { StopWaiting(); }

TextEditControlPane* LoginDialogPane::Edit(int32_t index) const {
    return dynamic_cast<TextEditControlPane*>(GetControl(index));
}

void LoginDialogPane::ShowControl(int32_t index, bool show) {
    if (ControlPane* control = GetControl(index)) control->Show(show);
}

void LoginDialogPane::EnableControl(int32_t index, bool enable) {
    if (ControlPane* control = GetControl(index)) control->SetEnabled(enable ? 1 : 0);
}

Pane* LoginDialogPane::AlertParent() const {
    PaneMan* panes = PaneMan::Instance();
    return panes ? panes->GetParentPane(this) : nullptr;
}

// The page has no flag of its own: it is open while its frame control is shown. Showing or hiding
// kPageFrame therefore also changes how OnCheckResult reads the next answer.
bool LoginDialogPane::IsPageOpen() const {
    const ControlPane* frame = GetControl(kPageFrame);
    return LanguageThree() && frame && frame->IsShown();
}

void LoginDialogPane::UpdateControls() {
    ModalDialogPane::UpdateControls();
    const TextEditControlPane* id = Edit(kUserId);
    const TextEditControlPane* password = Edit(kPassword);
    if (ControlPane* login = GetControl(kLogin))
        login->SetEnabled(id && password && !id->IsEmpty() && !password->IsEmpty() ? 1 : 0);
}

// The three page commands check the language themselves, so they do nothing outside language 3
// even if one arrives while the controls are hidden.
void LoginDialogPane::OnCommand(int32_t index, int32_t) {
    switch (index) {
    case kLogin:
        Login();
        break;
    case kCancel:
        Cancel();
        break;
    case kChangePassword:
        if (LanguageThree()) ShowChangePassword();
        break;
    case kChange:
        if (LanguageThree()) ChangePassword();
        break;
    case kPageCancel:
        if (LanguageThree()) HideChangePassword();
        break;
    default:
        break;
    }
}

// Ends an earlier wait first, so there is one dimmer at a time. It swallows keys and mouse, and
// after 20000 ms, 20 seconds, without an answer it calls OnWaitTimeout.
void LoginDialogPane::StartWaiting() {
    StopWaiting();
    dimmer_ = new ScreenDimmer(kDimmerLevel, kWaitMs,
                               new PaneAnswer<LoginDialogPane>(this, &LoginDialogPane::OnWaitTimeout),
                               kSwallowAll);
}

void LoginDialogPane::StopWaiting() {
    if (!dimmer_) return;
    // An answer that comes in the tick of the time-out must not also time out.
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(dimmer_, -1, false, 0, false, 0);
    dimmer_->Close();
    dimmer_ = nullptr;
}

// Cancel and OnCheckResult still read fields after this call, so detaching must not destroy the
// dialog on the spot.
void LoginDialogPane::CloseDialog() {
    if (SkinMan* skins = SkinMan::Instance()) {
        skins->DetachDialog(kKind, true);
        skins->CloseHolder(kHolder);
    }
}

void LoginDialogPane::Login() {
    const TextEditControlPane* id = Edit(kUserId);
    const TextEditControlPane* password = Edit(kPassword);
    if (!id || !password) return;
    StartWaiting();
    auto* packet = new CLoginPacket();
    packet->userId = Cut(id->GetText(), kLoginIdLength);
    packet->password = Cut(password->GetText(), kPasswordLength);
    // The id is announced before the packet goes out, so the main menu already holds it when
    // success leads to EnterGame. It is the cut id, the same one the server gets: from 15
    // characters both would see the first 12.
    Message message(kUserNameCode);
    message.AddString(u"UserName", packet->userId.c_str());
    Notify(&message);
    packet->Send();
}

void LoginDialogPane::Cancel() {
    CloseDialog();
    if (quitOnCancel_ == 1) RequestQuit();
}

void LoginDialogPane::ShowChangePassword() {
    ShowControl(kPageFrame, true);
    ShowControl(kPageUserId, true);
    if (TextEditControlPane* pageId = Edit(kPageUserId)) {
        pageId->SetText(Application::PresetUserId());
        pageId->Disable();
    }
    SetFocusControl(kOldPassword);
    for (int32_t i = kOldPassword; i <= kRepeatPassword; ++i) {
        ShowControl(i, true);
        if (TextEditControlPane* edit = Edit(i)) edit->Clear();
    }
    ShowControl(kChange, true);
    ShowControl(kPageCancel, true);
    // Controls 2 to 5, the login fields and buttons, are locked while the page is open, and the
    // default and cancel buttons move to the page.
    for (int32_t i = kUserId; i <= kCancel; ++i) EnableControl(i, false);
    SetDefaultButton(kChange);
    SetCancelButton(kPageCancel);
}

void LoginDialogPane::HideChangePassword() {
    for (int32_t i = kPageFrame; i <= kPageCancel; ++i) ShowControl(i, false);
    // Starts at the password, not at the id, because the id stays locked in language 3. The loop
    // also enables the login button whatever the fields hold, so UpdateControls has to come after
    // it.
    for (int32_t i = kPassword; i <= kCancel; ++i) EnableControl(i, true);
    SetDefaultButton(kLogin);
    SetCancelButton(kCancel);
    UpdateControls();
}

void LoginDialogPane::ChangePassword() {
    TextEditControlPane* id = Edit(kPageUserId);
    TextEditControlPane* oldPassword = Edit(kOldPassword);
    TextEditControlPane* newPassword = Edit(kNewPassword);
    TextEditControlPane* repeat = Edit(kRepeatPassword);
    if (!id || !oldPassword || !newPassword || !repeat) return;
    // The new password is compared in its cut form, the one that is sent, so what the player
    // repeated is what the server receives.
    const std::u16string fresh = Cut(newPassword->GetText(), kPasswordLength);
    if (fresh != repeat->GetText()) {
        FrontAnswers::AlertString(77, AlertParent(), 0, -1, nullptr);
        SetFocusControl(kRepeatPassword);
        return;
    }
    auto* packet = new CChangePasswordPacket();
    packet->userId = Cut(id->GetText(), kPageIdLength);
    packet->oldPassword = Cut(oldPassword->GetText(), kPasswordLength);
    packet->newPassword = fresh;
    // The wait starts only after the checks have passed, so a mismatch leaves no dimmer over the
    // alert.
    StartWaiting();
    packet->Send();
}

// With dimmer_ cleared, the destructor has nothing left to close when CloseDialog later brings it
// about.
void LoginDialogPane::OnWaitTimeout(uint32_t) {
    // The dimmer closes itself after this call.
    dimmer_ = nullptr;
    FrontAnswers::AlertString(13, AlertParent(), 0, -1, nullptr);
    if (LanguageThree()) {
        RequestQuit();
    } else {
        CloseDialog();
    }
}

bool LoginDialogPane::OnPacketEvent(Event* event) {
    // Built once and shared by all instances, which is why Dispatch is given the object to call.
    static const PacketTable<LoginDialogPane> table = PacketTable<LoginDialogPane>()
                                                          .On(&LoginDialogPane::OnVersionCheck)
                                                          .On(&LoginDialogPane::OnCheckResult)
                                                          .On(&LoginDialogPane::OnTransferServer)
                                                          .On(&LoginDialogPane::OnBrowserPage);
    return table.Dispatch(*this, *event);
}

void LoginDialogPane::OnVersionCheck(SVersionCheckPacket& packet) { FrontAnswers::HandleVersionAnswer(&packet); }

void LoginDialogPane::OnCheckResult(const SCheckPacket& packet) {
    StopWaiting();
    const bool three = LanguageThree();
    // Read before the switch, since code 0 hides the page. Code 0 with the page open shows the
    // message and returns to the login fields; code 0 without it shows nothing and enters the
    // game.
    const bool pageOpen = IsPageOpen();
    if (packet.code != 0 || pageOpen) FrontAnswers::AlertText(packet.message, AlertParent(), 0, -1, nullptr);
    switch (packet.code) {
    case 0:
        if (pageOpen) {
            HideChangePassword();
        } else {
            CloseDialog();
            if (owner_) owner_->EnterGame();
        }
        break;
    case 3:
    case 16:
    case 18:
        // The focus goes to the first field the player can edit: the old password on the page, the
        // password in language 3, where the id is locked, and otherwise the id.
        SetFocusControl(pageOpen ? kOldPassword : three ? kPassword : kUserId);
        break;
    case 6:
        SetFocusControl(kNewPassword);
        break;
    case 17:
        SetFocusControl(pageOpen ? kOldPassword : kPassword);
        break;
    default:
        break;
    }
}

void LoginDialogPane::OnBrowserPage(const SBrowserPacket& packet) {
    if (packet.subType != 1) return;
    // The dimmer has to go first, as it would swallow the input the alert needs.
    StopWaiting();
    pageAddress_ = Cut(packet.first, kPageAddressCapacity - 1);
    FrontAnswers::AlertText(packet.second, nullptr, 0, 1,
                            new PaneAnswer<LoginDialogPane>(this, &LoginDialogPane::OnBrowserAnswer));
}

void LoginDialogPane::OnBrowserAnswer(uint32_t answer) {
    // Answer 1 opens the page first; the program quits after any answer.
    if (answer == 1) ServerSession::OpenServerAddress(pageAddress_);
    RequestQuit();
}

// A hand-over that succeeds leaves the dimmer up and does not restart it, so the 20 seconds begun
// at the request also cover the new server's answer.
bool LoginDialogPane::OnTransferServer(const STransferServerPacket& packet) {
    if (!LanguageThree()) return false;
    if (!FrontConnection::OpenHandOver(packet.address, packet.port)) {
        FrontAnswers::AlertString(6, AlertParent(), 0, -1, nullptr);
        return true;
    }
    // The new server continues the session from the ticket alone.
    auto* ticket = new CTransferServerPacket();
    ticket->ticket = packet.ticket;
    ticket->Send();
    return true;
}
