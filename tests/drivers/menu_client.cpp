// The client's start-up and main loop with the main menu shown at once over a greeted
// connection to the server named on the command line ("ADDRESS PORT"), in place of the videos
// and the server choice before it. Prints "ready" once the menu is up, and "seen N" for every
// server message of type N that reaches the panes, "dialog K up" and "dialog K down" when the
// skin dialog of kind K (0 the menu, 1 the login dialog) appears and goes.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Event.h"
#include "client/ClientMain.h"
#include "client/VexalApp.h"
#include "frontend/FrontConnection.h"
#include "frontend/LogoPane.h"
#include "frontend/MainMenuPane.h"
#include "net/Packet.h"
#include "tests/drivers/DriverApp.h"
#include "ui/dialogs/SkinMan.h"

namespace {

uint32_t gAddress = 0;
uint16_t gPort = 0;

void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Above every other pane: sees each server message first and lets it go on.
class Watcher : public Pane {
public:
    bool OnPacketEvent(Event* event) override {
        if (event->packet) PrintLine("seen " + std::to_string(event->packet->GetType()));
        return false;
    }
    // Drawn every frame: notes the front-end dialogs coming and going.
    void Draw(int32_t, int32_t) override {
        SkinMan* skins = SkinMan::Instance();
        if (!skins) return;
        for (int32_t kind = 0; kind < 2; ++kind) {
            const bool up = skins->GetDialog(kind) != nullptr;
            if (up != up_[kind]) PrintLine("dialog " + std::to_string(kind) + (up ? " up" : " down"));
            up_[kind] = up;
        }
    }

private:
    bool up_[2] = {};
};

class DriverApp : public VexalApp {
public:
    using VexalApp::VexalApp;

    void Init(WindowSize size) override {
        VexalApp::Init(size);
        if (LogoPane* logo = LogoPane::Instance()) logo->Close();
        watcher_ = std::make_unique<Watcher>();
        watcher_->Register(nullptr, nullptr, nullptr, 5);
        new MainMenuPane(0, 255);
        if (!FrontConnection::OpenGreeted(gAddress, gPort)) FrontConnection::ShowFailure();
        PrintLine("ready");
    }

    void Shutdown() override {
        watcher_.reset();
        VexalApp::Shutdown();
    }

private:
    std::unique_ptr<Watcher> watcher_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: menu_client ADDRESS PORT\n");
        return 2;
    }
    if (!driver::ReadServer(argv[1], argv[2], &gAddress, &gPort)) return 2;
    return ClientMain<DriverApp>(argc, argv);
}
