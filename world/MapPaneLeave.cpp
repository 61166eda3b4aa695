// Leaving the world and losing it: the way back to the main menu, the connection-lost question
// and its reconnect, and the hand-over to another game server.
#include <cstdio>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/Event.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "frontend/FrontAnswers.h"
#include "frontend/FrontConnection.h"
#include "frontend/FrontEndRoad.h"
#include "frontend/LoadingDialog.h"
#include "frontend/MainMenuPane.h"
#include "net/packets/CQuitPacket.h"
#include "net/packets/CTransferServerPacket.h"
#include "net/packets/STransferServerPacket.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/PaneAnswer.h"
#include "ui/dialogs/SkinMan.h"
#include "world/ChatLink.h"
#include "world/CommunityLink.h"
#include "world/MapPane.h"

namespace {

// The main menu after the world: the login dialog at once in language 3, else the menu itself.
constexpr uint8_t kDirectMenu = 1, kShownMenu = 0;
constexpr uint8_t kLoginAtOnce = 0, kNoAccountDialogs = 255;

}  // namespace

void MapPane::LeaveGame(bool sendQuit) {
    if (UserProfile* profile = UserProfile::Instance()) {
        profile->showChatShow = ChatLink::Get().HasChatOwnLog() ? 1 : 0;
        profile->showGroup = CommunityLink::Get().IsGroupShown() ? 1 : 0;
    }
    if (sendQuit) Send(new CQuitPacket());
    Message quit(kQuitNotice);
    quitTold_ = true;
    Notify(&quit);

    DisposeOutside(Rect{});
    DisposeUser();
    // The map's name banner goes with the flush below.
    SetMapNameDialog(nullptr);
    if (SkinMan* skins = SkinMan::Instance()) {
        skins->CloseAllDialogs();
        skins->CloseAllHolders();
    }
    if (BlackHole* bin = BlackHole::Instance()) bin->Flush();

    const bool direct = FrontEndLanguage() == kChineseLanguage;
    FrontStepArgs menu;
    menu.step = FrontStep::MainMenu;
    menu.direct = direct ? kDirectMenu : kShownMenu;
    menu.newAccount = direct ? kLoginAtOnce : kNoAccountDialogs;
    OpenFrontStep(menu);
    UITrace::Record(direct ? "main menu direct" : "main menu shown");
    // Deletes this pane (through the bin): nothing of it is touched from here on.
    MainMenuPane::ExitGame();
    UITrace::Record("game left");
}

void MapPane::Retire() {
    // The world goes while this is still the map screen its objects' removal reaches, the
    // effects first: an ended runner holds nothing of the map's.
    effects_.EndAll();
    DisposeUser();
    DisposeOutside(Rect{});
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    Unpublish();
    CloseOrDelete();
}

bool MapPane::OnSystemEvent(Event* event) {
    switch (event->kind) {
    case EventKind::CloseRequest:
        // The game is ending with the server's offer of a web page: its answer quits.
        if (exitFlag_ != 0) return true;
        LeaveGame(true);
        return true;
    case EventKind::ServerClosed:
        if (disconnectExpected_) return true;
        // The question waits until the server's message has been read.
        if (IsMessageAlertShown()) {
            closeDeferred_ = true;
            return true;
        }
        ShowQuitQuestion();
        return true;
    default:
        return Pane::OnSystemEvent(event);
    }
}

void MapPane::SetMessageAlert(AlertPane* alert) { messageAlert_ = alert; }

bool MapPane::IsMessageAlertShown() const {
    const AlertPane* alert = messageAlert_.Get();
    return alert && alert->IsShown();
}

void MapPane::ShowQuitQuestion() {
    FrontAnswers::AlertString(kConnectionLostString, nullptr, 0, 1, new PaneAnswer<MapPane>(this, &MapPane::OnQuitAnswer));
}

void MapPane::OnQuitAnswer(uint32_t answer) {
    if (answer == 0) {
        if (Application* app = Application::Instance()) app->RequestQuit();
        return;
    }
    // Greeted like every front-end connection: the default key and table mode 0, then the
    // server's greeting answered with the tag, the crash logs and the version.
    greeting_ = GreetingScanner();
    awaitingGreeting_ = FrontConnection::OpenGreeted(loginAddress_, loginPort_);
    if (!awaitingGreeting_) ShowQuitQuestion();
}

bool MapPane::OnRawGreeting(Event* event) {
    if (!event->raw) return false;
    if (!awaitingGreeting_) {
        std::fprintf(stderr, "map screen: %u raw bytes without a reconnect refused\n", event->length);
        return true;
    }
    if (!FrontConnection::OnRawEvent(greeting_, *event)) return true;
    awaitingGreeting_ = false;
    // The menu (or in language 3 the login dialog) takes the version answer.
    LeaveGame(false);
    return true;
}

void MapPane::OnTransferServer(const STransferServerPacket& packet) {
    if (!FrontConnection::OpenHandOver(packet.address, packet.port)) {
        std::fprintf(stderr, "map screen: the hand-over to port %u failed\n", packet.port);
        // The end waits for the server's message to close.
        if (IsMessageAlertShown()) {
            quitAfterAlert_ = true;
            return;
        }
        FrontAnswers::AlertString(kTransferFailedString, nullptr, 1, -1,
                                  new PaneAnswer<MapPane>(this, &MapPane::OnTransferFailedAnswer));
        return;
    }
    // The new server continues the session from the ticket alone, under the same key.
    auto* ticket = new CTransferServerPacket();
    ticket->ticket = packet.ticket;
    Send(ticket);
    if (!loading_) {
        Fade(false, true);
        loading_ = true;
        LoadingDialog::ShowLoading(true);
    }
    transferring_ = true;
    // The effects end with the world they played in; the new placement starts the map's own.
    effects_.EndAll();
    DisposeUser();
    DisposeOutside(Rect{});
    // Nothing stands in the view any more: the new server's placement finds every entry of the
    // map entering, even on the same map at the same place.
    MakePoint(viewOrigin_, kFarAway, kFarAway);
}

void MapPane::OnTransferFailedAnswer(uint32_t) {
    if (Application* app = Application::Instance()) app->RequestQuit();
}
