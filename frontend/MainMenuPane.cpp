/*
 * Runs the main menu, the video that follows its buttons, and the way into and out of the game.
 * New account, login and server go through StartEpilogue: a MainEpilogPane plays over the screen
 * and its timer calls RunEpilogue, which opens the next dialog. A menu made with a non-zero direct
 * builds no dialog of its own and opens login or account creation at once. The login dialog
 * reports the typed id to OnNotify, which keeps it in userId_; EnterGame builds the profile and
 * the game pieces from it, and ExitGame deletes them.
 */
#include "frontend/MainMenuPane.h"

#include <algorithm>

#include "app/Application.h"
#include "app/Event.h"
#include "app/FunctionObject.h"
#include "app/Geometry.h"
#include "app/History.h"
#include "app/LanguageMan.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "frontend/CharSelectDialog.h"
#include "frontend/ChatButton.h"
#include "frontend/FrontAnswers.h"
#include "frontend/FrontConnection.h"
#include "frontend/GameLink.h"
#include "frontend/LoadingDialog.h"
#include "frontend/LoginDialogPane.h"
#include "frontend/MakeInfoDialog.h"
#include "frontend/SelectServerDialog.h"
#include "frontend/UserShapeDialog.h"
#include "graphics/Canvas.h"
#include "graphics/Screen.h"
#include "graphics/SoundManager.h"
#include "graphics/VideoPlayer.h"
#include "net/PacketTable.h"
#include "net/Socket.h"
#include "net/packets/CChangePasswordPacket.h"
#include "net/packets/CTransferServerPacket.h"
#include "net/packets/SCheckPacket.h"
#include "net/packets/SMessagePacket.h"
#include "net/packets/STransferServerPacket.h"
#include "net/packets/SVersionCheckPacket.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/GameHolders.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/PaneAnswer.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/media/VideoPlayerControl.h"
#include "ui/text/TextEditControlPane.h"

DEFINE_CLASS_RECORD(MainMenuPane, ModalDialogPane)
DEFINE_CLASS_RECORD(MainEpilogPane, Pane)

namespace {

constexpr int32_t kPasswordLength = LoginDialogPane::kPasswordLength;

void RegisterHolder(int32_t index, uint32_t modal) {
    SkinMan* skins = SkinMan::Instance();
    if (!skins) return;
    if (Holder* holder = skins->CreateHolder(index, modal)) {
        const Rect r = holder->GetRect();
        holder->Register(&r, nullptr, nullptr, MainMenuPane::kLayer);
    }
}

void CloseMenuDialog() {
    if (SkinMan* skins = SkinMan::Instance()) {
        skins->DetachDialog(MainMenuPane::kKind, true);
        skins->CloseHolder(MainMenuPane::kHolder);
    }
}

// The in-game dialogs in the order they are made; the hidden ones are hidden right after, the
// others stay as their constructors leave them. The loading dialog comes after the group panel.
struct DialogRow {
    GameDialog dialog;
    bool hidden;
};

// Moving a row also moves the work EnterGame ties to it. The shortcut row may press the chat
// button, so it stands after the chat input row, and the group member row is followed by the
// making of the loading dialog.
constexpr DialogRow kGameDialogs[] = {
    {GameDialog::kStatusDialog, true},
    {GameDialog::kInventoryDialog, true},
    {GameDialog::kSkillSpellDialog, true},
    {GameDialog::kCommunityMenuDialog, true},
    {GameDialog::kFriendListDialog, true},
    {GameDialog::kUserListDialog, true},
    {GameDialog::kGuildListDialog, true},
    {GameDialog::kRightIconsDialog, false},
    {GameDialog::kLeftIconsDialog, false},
    {GameDialog::kHitManaStaminaDialog, false},
    {GameDialog::kChatInputDialog, false},
    {GameDialog::kShortcutDialog, false},
    {GameDialog::kExpBarDialog, false},
    {GameDialog::kUserPosDialog, false},
    {GameDialog::kNPCMessageDialog, false},
    {GameDialog::kHumanInfoDialog, true},
    {GameDialog::kExchangeDialog, true},
    {GameDialog::kLegendDialog, true},
    {GameDialog::kOptionDialog, true},
    {GameDialog::kLastingSpellDialog, false},
    {GameDialog::kBackPackManager, false},
    {GameDialog::kGroupMemberDialog, true},
    {GameDialog::kTradeDialog, true},
    {GameDialog::kProtectorDialog, true},
};

void MakeGameHolders() {
    SkinMan* skins = SkinMan::Instance();
    if (!skins) return;
    for (const GameHolderPlace& place : GameHolderPlaces()) {
        Holder* holder = skins->CreateHolder(place.index, 0);
        if (!holder) continue;
        // A copy, so the shift for the current screen size reaches the holder only through
        // Register. A holder that cannot be made is skipped and the others still go up.
        Rect r = holder->GetRect();
        const Point offset = GameHolderOffset(place.index, r, Screen::CurrentWidth(), Screen::CurrentHeight());
        Rect::Offset(r, offset.x, offset.y);
        holder->Register(&r, nullptr, nullptr, MainMenuPane::kLayer);
    }
}

}  // namespace

// With direct 0 the menu is built and shown. Otherwise the object only carries the user id and
// opens the next dialog; direct is then passed on as quitOnCancel, so with 1 a cancelled login
// ends the program.
MainMenuPane::MainMenuPane(uint8_t direct, uint8_t newAccount) : direct_(direct) {
    if (direct == 0) {
        RegisterHolder(kHolder, 0);
        // The menu's custom records are empty video players.
        const SkinMan::CustomControlMaker custom = [](SkinCustomControl* made) {
            made->control = new VideoPlayerControl(&made->rect);
        };
        if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, &custom, nullptr);
        for (int32_t i = kPageFrame; i <= kPageCancel; ++i) ShowControl(i, false);
        SetDefaultButton(kLogin);
        for (int32_t i = kOldPassword; i <= kRepeatPassword; ++i) {
            if (TextEditControlPane* edit = Edit(i)) {
                edit->SetMaxLength(kPasswordLength);
                edit->SetPassword();
            }
        }
        return;
    }
    const char16_t* preset = Application::PresetUserId();
    size_t length = 0;
    // Stops at the end of the preset id or one short of the buffer, so the closing zero always
    // fits. A null preset gives an empty id.
    while (preset && preset[length] && length < kUserIdCapacity - 1) {
        userId_[length] = preset[length];
        ++length;
    }
    userId_[length] = 0;
    if (newAccount == 0) {
        OpenLoginDialog(direct);
    } else {
        OpenAccountDialogs();
    }
}

MainMenuPane::~MainMenuPane() {
    // A timer still pending must not reach the menu once it is gone.
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
}

TextEditControlPane* MainMenuPane::Edit(int32_t index) const {
    return dynamic_cast<TextEditControlPane*>(GetControl(index));
}

void MainMenuPane::ShowControl(int32_t index, bool show) {
    if (ControlPane* control = GetControl(index)) control->Show(show);
}

// Attaching makes the menu an observer of the login dialog, which has to happen before the player
// can log in: the id that EnterGame uses arrives through this link.
void MainMenuPane::OpenLoginDialog(uint8_t quitOnCancel) {
    auto* login = new LoginDialogPane(this, quitOnCancel, nullptr);
    login->Attach(this, LoginDialogPane::kUserNameCode, 0, 0);
}

void MainMenuPane::OpenAccountDialogs() {
    RegisterHolder(kAccountHolder, 1);
    new CharSelectDialog();
    new UserShapeDialog();
    new MakeInfoDialog(this);
}

void MainMenuPane::OnCommand(int32_t index, int32_t) {
    switch (index) {
    case kNewAccount:
    case kLogin:
    case kServer:
        // The control index doubles as the epilogue mode, so the numbers of these three buttons
        // must match the mode constants that RunEpilogue switches on.
        StartEpilogue(static_cast<uint32_t>(index));
        break;
    case kChangePassword:
        ShowChangePassword();
        break;
    case kChange:
        ChangePassword();
        break;
    case kPageCancel:
        HideChangePassword();
        break;
    default:
        break;
    }
}

void MainMenuPane::StartEpilogue(uint32_t mode) {
    // A second press while the video plays does nothing: one video, one next dialog.
    if (MainEpilogPane::Instance()) return;
    UITrace::Record("epilogue " + std::to_string(mode));
    // No pointer is kept: the pane registers itself, is found through Instance and closes itself
    // when its timer has fired.
    new MainEpilogPane(this, mode);
}

// Only the server mode closes the menu. The login dialog and MakeInfoDialog are both given this
// object, so it has to stay while they are open.
void MainMenuPane::RunEpilogue(uint32_t mode) {
    switch (mode) {
    case MainEpilogPane::kNewAccountMode:
        OpenAccountDialogs();
        break;
    case MainEpilogPane::kLoginMode:
        OpenLoginDialog(0);
        break;
    case MainEpilogPane::kServerMode:
        CloseMenuDialog();
        new SelectServerDialog();
        break;
    default:
        break;
    }
}

void MainMenuPane::ShowChangePassword() {
    ShowControl(kPageFrame, true);
    ShowControl(kPageUserId, true);
    // Unlike the page in the login dialog, this one has the player type the id, so that field is
    // cleared and gets the focus.
    SetFocusControl(kPageUserId);
    if (TextEditControlPane* edit = Edit(kPageUserId)) edit->Clear();
    for (int32_t i = kOldPassword; i <= kRepeatPassword; ++i) {
        ShowControl(i, true);
        if (TextEditControlPane* edit = Edit(i)) edit->Clear();
    }
    ShowControl(kChange, true);
    ShowControl(kPageCancel, true);
    // Disabled while the page is open, so a login cannot be started from beneath it;
    // HideChangePassword enables it again.
    if (ControlPane* login = GetControl(kLogin)) login->Disable();
    SetDefaultButton(kChange);
    SetCancelButton(kPageCancel);
}

void MainMenuPane::HideChangePassword() {
    for (int32_t i = kPageFrame; i <= kPageCancel; ++i) ShowControl(i, false);
    if (ControlPane* login = GetControl(kLogin)) login->Enable();
    SetDefaultButton(kLogin);
}

void MainMenuPane::ChangePassword() {
    TextEditControlPane* id = Edit(kPageUserId);
    TextEditControlPane* oldPassword = Edit(kOldPassword);
    TextEditControlPane* newPassword = Edit(kNewPassword);
    TextEditControlPane* repeat = Edit(kRepeatPassword);
    // If the skin lacks one of the four fields, nothing is checked or sent.
    if (!id || !oldPassword || !newPassword || !repeat) return;
    // Uses the login dialog's limit, so a password set here has no more characters than a login
    // can send. The comparison takes the cut text, since that is what goes into the packet.
    const std::u16string fresh = LoginDialogPane::Cut(newPassword->GetText(), kPasswordLength);
    if (fresh != repeat->GetText()) {
        PaneMan* panes = PaneMan::Instance();
        FrontAnswers::AlertString(77, panes ? panes->GetParentPane(this) : nullptr, 0, -1, nullptr);
        SetFocusControl(kRepeatPassword);
        return;
    }
    auto* packet = new CChangePasswordPacket();
    packet->userId = LoginDialogPane::Cut(id->GetText(), LoginDialogPane::kPageIdLength);
    packet->oldPassword = LoginDialogPane::Cut(oldPassword->GetText(), kPasswordLength);
    packet->newPassword = fresh;
    // The menu does not wait for the answer.
    packet->Send();
}

void MainMenuPane::OnNotify(SubjectObserver* subject, Message* message) {
    if (message->code != LoginDialogPane::kUserNameCode) {
        ModalDialogPane::OnNotify(subject, message);
        return;
    }
    // Clamped to between 0 and the capacity minus one, so the closing zero stays inside userId_
    // whatever UserIdLength is. A negative value would give 0, and a value at or above the
    // capacity gives capacity - 1.
    const uint32_t limit = static_cast<uint32_t>(std::clamp(UserIdLength, 0, static_cast<int>(kUserIdCapacity) - 1));
    char16_t name[kUserIdCapacity] = {};
    // Goes in as the room in the buffer, without the closing zero, and is used afterwards as the
    // number of characters to copy.
    uint32_t length = kUserIdCapacity - 1;
    // A message without the name leaves the id kept so far unchanged.
    if (!message->GetString(u"UserName", name, &length)) return;
    length = std::min(length, limit);
    std::copy(name, name + length, userId_);
    userId_[length] = 0;
}

bool MainMenuPane::OnPacketEvent(Event* event) {
    // The greeting after a reconnect comes as raw bytes; the hello step answers it.
    if (event->raw) {
        // The scanner is a member, so its state lasts from one raw event to the next;
        // OnReconnectAnswer therefore replaces it before a new greeting can come.
        FrontConnection::OnRawEvent(scanner_, *event);
        return true;
    }
    static const PacketTable<MainMenuPane> table = PacketTable<MainMenuPane>()
                                                       .On(&MainMenuPane::OnVersionCheck)
                                                       .On(&MainMenuPane::OnCheckResult)
                                                       .On(&MainMenuPane::OnTransferServer)
                                                       .On(&MainMenuPane::OnMessage);
    return table.Dispatch(*this, *event);
}

void MainMenuPane::OnVersionCheck(SVersionCheckPacket& packet) { FrontAnswers::HandleVersionAnswer(&packet); }

void MainMenuPane::OnCheckResult(const SCheckPacket& packet) {
    PaneMan* panes = PaneMan::Instance();
    // The message is shown for every code, success included. After that, code 0 closes the page,
    // while the listed failures keep it open and put the focus on the field to correct.
    FrontAnswers::AlertText(packet.message, panes ? panes->GetParentPane(this) : nullptr, 0, -1, nullptr);
    switch (packet.code) {
    case 0:
        HideChangePassword();
        break;
    case 3:
    case 16:
        SetFocusControl(kPageUserId);
        break;
    case 6:
        SetFocusControl(kNewPassword);
        break;
    case 17:
        SetFocusControl(kOldPassword);
        break;
    default:
        break;
    }
}

void MainMenuPane::OnTransferServer(const STransferServerPacket& packet) {
    // The ticket is sent only once the new connection is open. If it does not open, the player
    // gets an alert and no ticket goes out.
    if (!FrontConnection::OpenHandOver(packet.address, packet.port)) {
        PaneMan* panes = PaneMan::Instance();
        FrontAnswers::AlertString(6, panes ? panes->GetParentPane(this) : nullptr, 0, -1, nullptr);
        return;
    }
    // The new server continues the session from the ticket alone.
    auto* ticket = new CTransferServerPacket();
    ticket->ticket = packet.ticket;
    ticket->Send();
}

void MainMenuPane::OnMessage(const SMessagePacket& packet) {
    if (packet.kind != 1) return;
    // The packet is const and the tabs are replaced in place, so the work is done on a copy. An
    // empty text is fine, as data() still points at a closing zero.
    std::u16string text = packet.text;
    TabsToLineBreaks(text.data());
    FrontAnswers::AlertText(text, nullptr, 0, -1, nullptr);
}

bool MainMenuPane::OnSystemEvent(Event* event) {
    // Only the loss of the server is handled here; other system events go to the base class.
    if (event->kind != EventKind::ServerClosed) return ModalDialogPane::OnSystemEvent(event);
    ShowConnectionLost(true);
    return true;
}

// A lost connection first offers two buttons, and a failed retry asks again with one. Both alerts
// report to OnReconnectAnswer, so each failed retry leads to another alert rather than a dead
// menu.
void MainMenuPane::ShowConnectionLost(bool twoButtons) {
    FrontAnswers::AlertString(16, nullptr, 0, twoButtons ? 1 : -1,
                              new PaneAnswer<MainMenuPane>(this, &MainMenuPane::OnReconnectAnswer));
}

void MainMenuPane::OnReconnectAnswer(uint32_t answer) {
    // Answer 0 gives up and goes to the server selection by way of the epilogue; any other answer
    // tries to connect again.
    if (answer == 0) {
        StartEpilogue(MainEpilogPane::kServerMode);
        return;
    }
    Socket* socket = Socket::Instance();
    uint32_t address = 0;
    uint16_t port = 0;
    // The peer is read before the new connection is opened, so the retry goes to the server the
    // socket was last connected to. Without a socket both values stay 0.
    if (socket) socket->GetPeer(&address, &port);
    // Greeted like the first connection: the server's greeting is answered with the tag under
    // the default key, the crash logs and the version.
    scanner_ = GreetingScanner();
    if (!FrontConnection::OpenGreeted(address, port)) ShowConnectionLost(false);
}

void MainMenuPane::EnterGame() {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopMusic();
    // The menu object goes to the bin, so this routine may still read its fields. A direct menu
    // was never registered and nothing else would end it.
    if (direct_ == 0)
        CloseMenuDialog();
    else
        Close();
    UITrace::Record("enter-game");

    // Made before the game pieces, because its settings steer the steps below: the surfaces, the
    // chat line and the view mode. It lives until ExitGame deletes it.
    auto* profile = new UserProfile(userId_);
    // Surfaces live in video memory exactly while translucency is off.
    if (Application* app = Application::Instance()) app->SetHardwareAccelerated(profile->alphaBlending == 0);
    // Comes after the switch above, so the new surface is made under the new setting.
    if (Screen* screen = Screen::Instance()) screen->RecreateSurface();

    GameLink& game = GameLink::Get();
    GameEntryArgs args;
    args.userId = userId_;
    if (Socket* socket = Socket::Instance()) socket->GetPeer(&args.address, &args.port);
    // ExitGame deletes these pieces, History included, in exactly the reverse order. A piece added
    // here needs its place there too.
    game.Make(GamePiece::kMapPane, args);
    game.Make(GamePiece::kKeyBindingPane, args);
    game.Make(GamePiece::kStatus, args);
    new History();
    game.Make(GamePiece::kInventory, args);
    game.Make(GamePiece::kActionInventory, args);
    game.Make(GamePiece::kLastingSpellInventory, args);
    game.Make(GamePiece::kAbility, args);
    game.Make(GamePiece::kEquipment, args);

    MakeGameHolders();

    for (const DialogRow& row : kGameDialogs) {
        Pane* pane = game.MakeDialog(row.dialog);
        // MakeDialog may give null; the row's other steps and the remaining rows still run.
        if (pane && row.hidden) pane->Show(false);
        // The chat line starts hidden: its button on the bar is pressed.
        if (row.dialog == GameDialog::kShortcutDialog && profile->showChatShow == 0) PressChatButton(false);
        if (row.dialog == GameDialog::kGroupMemberDialog) (new LoadingDialog())->Show(true);
    }

    // Set after the loop, when the dialogs of the table have been made.
    game.SetViewMode(profile->viewMode);
    if (SoundManager* sound = SoundManager::Instance()) sound->ApplyOptions();
}

// Undoes EnterGame without using the menu's own fields. The pieces go in reverse order, and the
// profile is deleted only after them, so they can still read it while they go. Deleting a null
// Instance does nothing.
void MainMenuPane::ExitGame() {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopMusic();
    GameLink& game = GameLink::Get();
    game.Delete(GamePiece::kEquipment);
    game.Delete(GamePiece::kAbility);
    game.Delete(GamePiece::kLastingSpellInventory);
    game.Delete(GamePiece::kActionInventory);
    game.Delete(GamePiece::kInventory);
    delete History::Instance();
    game.Delete(GamePiece::kStatus);
    game.Delete(GamePiece::kKeyBindingPane);
    game.Delete(GamePiece::kMapPane);
    // Saves the profile file.
    delete UserProfile::Instance();
    // The item estimate dialog here and the item manufacture dialog below are not in kGameDialogs,
    // so EnterGame does not make them; they exist only if something opened them during play.
    for (GameDialog dialog : {GameDialog::kUserPosDialog, GameDialog::kLastingSpellDialog,
                              GameDialog::kBackPackManager, GameDialog::kGroupMemberDialog,
                              GameDialog::kItemEstimateDialog})
        game.DeleteDialog(dialog);
    delete LoadingDialog::Instance();
    game.DeleteDialog(GameDialog::kNPCMessageDialog);
    game.DeleteDialog(GameDialog::kItemManufactureDialog);
    game.DestroyMessageScroll();
}

// ---- MainEpilogPane ---------------------------------------------------------------------

MainEpilogPane::MainEpilogPane(MainMenuPane* owner, uint32_t mode) : mode_(mode), owner_(owner) {
    // Rect takes top, left, bottom, right, so the height comes before the width.
    const Rect screen{0, 0, Screen::CurrentHeight(), Screen::CurrentWidth()};
    Register(&screen, nullptr, nullptr, kLayer);
    video_ = VideoPlayer::Open(kVideoEntry, 0, 0);
}

MainEpilogPane::~MainEpilogPane() {
    if (IsRegistered()) Unregister();
    delete video_;
}

void MainEpilogPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (canvas) canvas->SetDrawMode(0);
    // Updated even when there is no canvas, so the end of the video is still noticed. A video that
    // did not open counts as finished at the first draw.
    const bool playing = video_ && video_->Update() != 0;
    if (canvas && video_) canvas->DrawImage(video_, top, left);
    // The end is passed on by a timer instead of being handled here, so the next dialog is not
    // opened in the middle of drawing. Setting armed_ keeps later draws from starting the timer
    // again.
    if (!playing && !armed_) {
        armed_ = 1;
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kDoneTimer, 0, 0, 0);
    }
}

// Mouse and key events are taken and dropped, so the menu beneath cannot be pressed while the
// video plays.
bool MainEpilogPane::OnMouseEvent(Event*) { return true; }

bool MainEpilogPane::OnKeyEvent(Event*) { return true; }

void MainEpilogPane::OnTimer(uint32_t id, uint32_t, uint32_t) {
    if (id != kDoneTimer) return;
    // The next dialog is opened before this pane closes. Until then Instance still finds the pane,
    // so StartEpilogue cannot begin a second video.
    if (owner_) owner_->RunEpilogue(mode_);
    Close();
}
