/*
 * Runs the start-up connection as a chain of server answers. The constructor connects; from then
 * on OnPacketEvent feeds raw bytes to the greeting scanner and passes packets to the session or to
 * the handlers here. One silence timer, restarted by network events until the road is over,
 * watches the chain. done_ marks the end, set by GiveUp on failure or by ShowStipulation once the
 * terms are in, and keeps a later close, silence or terms text from ending it again.
 */
#include "frontend/ConnectPane.h"

#include <vector>

#include "app/Application.h"
#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/RegistryConfig.h"
#include "frontend/FrontConnection.h"
#include "frontend/LogoPane.h"
#include "frontend/ScriptHook.h"
#include "graphics/Screen.h"
#include "net/Socket.h"
#include "net/packets/SBadGuyPacket.h"
#include "net/packets/SMetaDataPacket.h"
#include "net/packets/SMultiServerPacket.h"
#include "net/packets/SScriptPacket.h"
#include "net/packets/SStipulationPacket.h"
#include "net/packets/STransferServerPacket.h"
#include "net/packets/SVersionCheckPacket.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "ui/PaneMan.h"

DEFINE_CLASS_RECORD(ConnectPane, Pane)

namespace {

std::u16string ProductName() {
    // The buffer starts zeroed, so the caption is an empty string when there is no Application.
    char16_t caption[256] = {};
    if (Application* app = Application::Instance()) app->GetProductName(caption, 256);
    return caption;
}

void Quit() {
    if (Application* app = Application::Instance()) app->RequestQuit();
}

}  // namespace

ConnectPane::ConnectPane() : ConnectPane(std::u16string()) {}

// current_ is set before Connect, which may already fail and close the pane while the constructor
// is still running.
ConnectPane::ConnectPane(std::u16string listFolder) : session_(std::move(listFolder)) {
    current_ = this;
    Connect();
}

ConnectPane::~ConnectPane() {
    // A newer pane may have taken current_ over; it must stay reachable when the older one goes.
    if (current_ == this) current_ = nullptr;
}

void ConnectPane::StopWaiting() {
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, static_cast<int32_t>(kSilenceTimer), false, 0, false, 0);
}

void ConnectPane::GiveUp() {
    // Raised before the failure box, so that a close or silence reported from here on finds the
    // road over and brings no second box.
    done_ = true;
    StopWaiting();
    FrontConnection::ShowFailure();
    Quit();
    Close();
}

void ConnectPane::WaitForServer() {
    // The old timer goes first, so a single deadline counts, measured from the latest message.
    StopWaiting();
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kSilenceTimer, Socket::GetTiming().answerMs, 0, 0);
}

void ConnectPane::OnRoadBroken() {
    // Once the program quits (an update offer, a patch) a close is expected.
    const Application* app = Application::Instance();
    if (!done_ && !(app && app->IsQuitting())) GiveUp();
}

bool ConnectPane::OnSystemEvent(Event* event) {
    if (event->kind != EventKind::ServerClosed) return Pane::OnSystemEvent(event);
    OnRoadBroken();
    return true;
}

void ConnectPane::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    if (id == kSilenceTimer) {
        OnRoadBroken();
    } else {
        Pane::OnTimer(id, a, b);
    }
}

void ConnectPane::Connect() {
    const Config* config = Config::Instance();
    if (!config || config->GetServers().empty()) {
        // Nothing will come for this pane.
        GiveUp();
        return;
    }
    const ServerEntry& first = config->GetServers().front();
    // An empty rectangle is enough for a pane that only listens; it is registered before the
    // connection opens, to be in place when the greeting arrives.
    const Rect empty{};
    Register(&empty, nullptr, nullptr, kLayer);
    // Only the first configured server is tried; a failure here does not move on to the next
    // entry.
    if (!FrontConnection::OpenGreeted(FrontConnection::AddressOf(first), first.port)) {
        GiveUp();
        return;
    }
    WaitForServer();
}

bool ConnectPane::OnPacketEvent(Event* event) {
    if (!event->IsNetwork()) return false;
    // Anything the server sends is progress: the silence is counted from here.
    if (!done_) WaitForServer();
    if (event->raw) {
        FrontConnection::OnRawEvent(scanner_, *event);
        return true;
    }
    SPacket* packet = event->packet.get();
    // An event without a packet is left unhandled, though it has already restarted the silence
    // timer.
    if (!packet) return false;
    switch (packet->GetType()) {
    case SVersionCheckPacket::kType:
        OnVersionCheck(*static_cast<SVersionCheckPacket*>(packet));
        return true;
    case STransferServerPacket::kType:
        if (!ServerSession::HandOver(*static_cast<STransferServerPacket*>(packet))) GiveUp();
        return true;
    case SMetaDataPacket::kType:
        // RequestServerList is handed over as the next step, so the session, not this switch,
        // decides when the list is asked for.
        session_.OnMetaData(*static_cast<SMetaDataPacket*>(packet), [this] { RequestServerList(); });
        return true;
    case SScriptPacket::kType:
        return ScriptHook::OnScriptPacket(static_cast<SScriptPacket*>(packet));
    case SBadGuyPacket::kType:
        ServerSession::OnBadGuy(*static_cast<SBadGuyPacket*>(packet));
        return true;
    case SMultiServerPacket::kType:
        OnMultiServer(*static_cast<SMultiServerPacket*>(packet));
        return true;
    case SStipulationPacket::kType:
        session_.OnStipulation(*static_cast<SStipulationPacket*>(packet), kStartupServerId,
                               [this](const std::u16string& text) { ShowStipulation(text); });
        return true;
    default:
        return false;
    }
}

void ConnectPane::OnVersionCheck(const SVersionCheckPacket& answer) {
    switch (answer.result) {
    case SVersionCheckPacket::kGoOn:
        session_.OnVersionGoOn(answer, Application::GetVersion(), [this] { RequestServerList(); });
        break;
    case SVersionCheckPacket::kNewVersion:
        ShowUpdateOffer(answer);
        break;
    case SVersionCheckPacket::kPatch:
        AskForPatch(answer);
        break;
    default:
        break;
    }
}

void ConnectPane::ShowUpdateOffer(const SVersionCheckPacket& answer) {
    // Each text is cut to 255 characters: a message of 300 loses its last 45, and an empty one
    // stays empty.
    const std::u16string text = answer.message.substr(0, 255);
    const std::u16string first = ServerSession::PickLink(answer.firstLinks).substr(0, 255);
    const std::u16string second = ServerSession::PickLink(answer.secondLinks).substr(0, 255);
    const int pressed =
        platform::ShowChoiceBox(ProductName(), text, {u"Full Version", u"Download Page", u"Cancel"});
    // The button index follows the order of the captions above, 0 for the first; an empty link
    // opens nothing, yet the program still ends.
    if (pressed == 0 && !first.empty()) ServerSession::OpenServerAddress(first);
    if (pressed == 1 && !second.empty()) ServerSession::OpenServerAddress(second);
    Quit();
}

void ConnectPane::AskForPatch(const SVersionCheckPacket& answer) {
    const LanguageMan* language = LanguageMan::Instance();
    const std::u16string text = language ? language->GetString(8) : u"";
    const platform::MessageBoxResult result =
        platform::ShowMessageBox(ProductName(), text, platform::MessageBoxButtons::YesNo);
    Application* app = Application::Instance();
    if (result == platform::MessageBoxResult::Yes && app) {
        app->LaunchPatcher(answer.patchVersion, answer.patchFiles);
    }
    Quit();
}

void ConnectPane::RequestServerList() { session_.RequestServerList(kStartupServerId); }

void ConnectPane::OnMultiServer(const SMultiServerPacket& packet) {
    // This road keeps only the id, address, port and name of each server.
    MultiServerInfo list = session_.MakeList();
    for (const SMultiServerPacket::Server& server : packet.servers) {
        ServerInfo info;
        info.address = server.address;
        info.port = server.port;
        info.name = server.name;
        list.Add(server.id, info);
    }
    // The list is stored before the choice goes out, so it is in place when the server's reply to
    // the choice arrives.
    session_.StoreList(list);
    ServerSession::SendChoice(kStartupServerId);
}

void ConnectPane::ShowStipulation(const std::u16string& text) {
    // A text arriving after the end must not open a second main window or logo pane.
    if (done_) return;
    done_ = true;
    StopWaiting();
    OpenMainWindow(text.c_str());
    Close();
}

void ConnectPane::OpenMainWindow(const char16_t* terms) {
    Application* app = Application::Instance();
    Screen* screen = Screen::Instance();
    // A screen that is already ready skips this whole block, leaving only the logo pane to open.
    if (!screen || !screen->IsReady()) {
        if (platform::MainWindow* window = app ? app->GetMainWindow() : nullptr) {
            window->SetCursorPosition(window->Width() / 2, window->Height() / 2);
            window->BringToForeground();
            window->Show();
        }
        if (app) app->CloseSplash();
        if (screen) screen->CreateSurfaces();
    }
    new LogoPane(terms);
}
