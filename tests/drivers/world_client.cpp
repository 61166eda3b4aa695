// The client as it runs, started in front of the screen a test names instead of at the logo:
//   world_client ADDRESS PORT [SCREEN [ID PASSWORD]]
// ADDRESS PORT is the one login server, as the client takes it from its command line. SCREEN:
//   world   (the default) the login made with ID and PASSWORD over a greeted connection, through
//           the real login dialog, and the game entered as after any login: the map screen,
//           the player's state, the in-game dialogs and holders, all the client's own;
//   login   the login dialog of the direct menu over a greeted connection, waiting for input;
//   menu    the main menu over a greeted connection;
//   servers the server selection dialog, which connects when a server is chosen.
// Only the road to that screen is left out (logo and intro videos, server list, terms, menu
// clicks, typing): from there on every pane, message and way out is the shipped client's.
// Prints "ready" once the screen is opened, and where the skin's dialogs are on the screen as
// they come, move and go ("dialog K at TOP LEFT BOTTOM RIGHT", "dialog K gone"); the test reads
// the client's trace (MORVAI_UITRACE) besides, e.g. "loading cleared" once the world is shown.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/Event.h"
#include "app/MSGHandler.h"
#include "client/ClientMain.h"
#include "frontend/FrontConnection.h"
#include "frontend/FrontEndRoad.h"
#include "frontend/LoginDialogPane.h"
#include "frontend/MainMenuPane.h"
#include "net/Packet.h"
#include "net/Socket.h"
#include "net/packets/SVersionCheckPacket.h"
#include "platform/Text.h"
#include "tests/drivers/DriverApp.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/DialogPane.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"

namespace {

using driver::PrintLine;

uint32_t gAddress = 0;
uint16_t gPort = 0;
std::string gScreen = "world";
std::u16string gId, gPassword;

// Answers the greeting of the driver's own connection, as the connect pane does before a direct
// login dialog in the client; with an account it then logs in through the dialog once the
// dialog has applied the version answer. It closes itself when done, so that no later greeting
// (the map screen's reconnect) and no later message reaches it.
class DirectEntry : public Pane {
public:
    static constexpr uint32_t kLoginTimer = 'WClg';

    explicit DirectEntry(bool logIn) : logIn_(logIn) {}
    ~DirectEntry() override {
        if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    }

    bool OnPacketEvent(Event* event) override {
        if (event->raw) {
            if (!greeted_) greeted_ = FrontConnection::OnRawEvent(scanner_, *event);
            if (greeted_ && !logIn_) Close();
            return true;
        }
        // Seen on its way to the login dialog below, which applies it; the login follows in the
        // same tick, after the messages.
        if (logIn_ && event->packet && event->packet->GetType() == SVersionCheckPacket::kType)
            if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kLoginTimer, 0, 0, 0);
        return false;
    }

    // The dialog's fields filled and its login run.
    void OnTimer(uint32_t timer, uint32_t, uint32_t) override {
        if (timer != kLoginTimer) return;
        auto* dialog = dynamic_cast<LoginDialogPane*>(SkinMan::Instance()->GetDialog(LoginDialogPane::kKind));
        auto* id = dialog ? dynamic_cast<TextEditControlPane*>(dialog->GetControl(LoginDialogPane::kUserId)) : nullptr;
        auto* password = dialog ? dynamic_cast<TextEditControlPane*>(dialog->GetControl(LoginDialogPane::kPassword)) : nullptr;
        if (!id || !password) {
            PrintLine("no login dialog");
        } else {
            id->SetText(gId.c_str());
            password->SetText(gPassword.c_str());
            dialog->UpdateControls();
            dialog->OnCommand(LoginDialogPane::kLogin, 0);
        }
        Close();
    }

private:
    bool logIn_;
    bool greeted_ = false;
    GreetingScanner scanner_;
};

// Tells where the skin's dialogs are on the screen, after each window message the client has
// handled (input, server messages, window events): "dialog K at TOP LEFT BOTTOM RIGHT" when one
// is shown or moves, "dialog K gone" when it closes or hides. A link of the message chain, it
// only reads: no pane, no timer, nothing the client's own handling sees.
class DialogReporter : public MSGHandler {
public:
    bool HandleMessage(platform::WindowMessage& message) override {
        const bool consumed = CallNext(message);
        Report();
        return consumed;
    }

private:
    void Report() {
        SkinMan* skins = SkinMan::Instance();
        PaneMan* panes = PaneMan::Instance();
        if (!skins || !panes) return;
        for (int32_t kind = 0; kind < SkinLayout::kDialogCount; ++kind) {
            const DialogPane* dialog = skins->GetDialog(kind);
            std::optional<Rect> now;
            if (dialog && dialog->IsRegistered() && dialog->IsShown()) {
                Point at;
                panes->GetAbsolutePosition(&at, dialog);
                const Rect& r = dialog->GetRect();
                now = Rect{at.y, at.x, at.y + r.Height(), at.x + r.Width()};
            }
            std::optional<Rect>& last = shown_[static_cast<size_t>(kind)];
            if (now == last) continue;
            last = now;
            const std::string name = "dialog " + std::to_string(kind);
            PrintLine(now ? name + " at " + std::to_string(now->top) + " " + std::to_string(now->left) + " " +
                                std::to_string(now->bottom) + " " + std::to_string(now->right)
                          : name + " gone");
        }
    }

    std::array<std::optional<Rect>, SkinLayout::kDialogCount> shown_{};
};

class WorldClientApp : public VexalApp {
public:
    using VexalApp::VexalApp;

    void Init(WindowSize size) override {
        VexalApp::Init(size);
        driver::StopFrontEnd();
        if (!Open()) {
            PrintLine("unknown screen " + gScreen);
            RequestQuit();
            return;
        }
        reporter_ = std::make_unique<DialogReporter>();
        PrintLine("ready");
    }

    void Shutdown() override {
        reporter_.reset();
        VexalApp::Shutdown();
    }

private:
    bool Open() {
        FrontStepArgs step;
        if (gScreen == "servers") {
            step.step = FrontStep::SelectServer;
            OpenFrontStep(step);
            return true;
        }
        if (gScreen == "menu") {
            // The shown menu answers the greeting itself.
            step.step = FrontStep::MainMenu;
            step.direct = 0;
            step.newAccount = 255;
            OpenFrontStep(step);
            Connect();
            return true;
        }
        if (gScreen != "world" && gScreen != "login") return false;
        // The direct menu opens the login dialog and owns it: the entry into the game is the
        // menu's, as after every login.
        step.step = FrontStep::MainMenu;
        step.direct = 1;
        step.newAccount = 0;
        OpenFrontStep(step);
        (new DirectEntry(gScreen == "world"))->Register(nullptr, nullptr, nullptr, kEntryLayer);
        Connect();
        return true;
    }

    // The socket thread rests a second after each connect before it takes the next command (for
    // a greeting that may come late), and the front end waits for the connect's answer behind it.
    // The test server greets at once: the driver's own connection, which stands for the road's,
    // goes without the rest; every later one (a hand-over, a reconnect) keeps it.
    void Connect() {
        const Socket::Timing timing = Socket::GetTiming();
        Socket::Timing quick = timing;
        quick.pauseAfterConnectMs = 0;
        Socket::SetTiming(quick);
        const bool connected = FrontConnection::OpenGreeted(gAddress, gPort);
        Socket::SetTiming(timing);
        if (!connected) FrontConnection::ShowFailure();
    }

    // Above the front end's dialogs: it sees the server's messages before they do.
    static constexpr int32_t kEntryLayer = 5;

    std::unique_ptr<DialogReporter> reporter_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: world_client ADDRESS PORT [SCREEN [ID PASSWORD]]\n");
        return 2;
    }
    if (!driver::ReadServer(argv[1], argv[2], &gAddress, &gPort)) return 2;
    if (argc > 3) gScreen = argv[3];
    if (argc > 5) {
        gId = platform::FromUtf8(argv[4]);
        gPassword = platform::FromUtf8(argv[5]);
    }
    if (gScreen == "world" && gId.empty()) {
        std::fprintf(stderr, "world_client: the world needs ID and PASSWORD\n");
        return 2;
    }
    return ClientMain<WorldClientApp>(argc, argv);
}
