// The front end as the program runs it, headless: the window procedure, the event manager with
// its socket thread, the packet factory, the real pane manager, the settings with
// the test server as the one login server, the metadata cache and "Server.dat" in a temporary
// folder, and the in-process test server. Pumped like the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/DATFilePool.h"
#include "app/MetaDataMan.h"
#include "app/RegistryConfig.h"
#include "net/NetServices.h"
#include "net/PacketFactory.h"
#include "net/Socket.h"
#include "tests/support/TempDir.h"
#include "tools/testserver/lib/TestServer.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"

class EventMan;
class SelectServerDialog;
class ThreeItemsAlertPane;

namespace fronttest {

constexpr uint32_t kLoopback = 0x0100007F;
// The line the test server logs for a request of the server list.
constexpr const char* kListRequest = "C 87 CMultiServerPacket 1";

class TestConfig : public Config {
public:
    bool Save() override { return true; }
    bool LoadStore() override { return true; }
    void SetServers(std::vector<ServerEntry> servers) { servers_ = std::move(servers); }
};

class FrontRig {
public:
    // The server listens on options.port (0: any free port). folder: the client folder ("Server.dat", the metadata cache); a fresh one when null.
    explicit FrontRig(testserver::Options options, const testsupport::TempDir* folder = nullptr);
    ~FrontRig();

    // Runs the main loop's steps (messages, then the pane manager's tick) until the condition
    // holds; false after timeoutMs.
    bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs = 10000);
    // Pumps until the server logged a line holding the text (counting from line `from`).
    bool PumpUntilLogged(const std::string& text, uint32_t timeoutMs = 10000, size_t from = 0);
    size_t CountLogged(const std::string& text) const;
    std::string LogText() const;

    const std::u16string& Folder() const { return folder_; }
    testserver::TestServer& Server() { return *server_; }
    // The generated default skin (the front-end dialogs build from it).
    void LoadDefaultSkin();
    Application& App() { return app_; }
    TestConfig& Settings() { return config_; }

private:
    testsupport::IsolatedXdg xdg_;
    std::unique_ptr<testsupport::TempDir> ownFolder_;
    std::u16string folder_;
    Application app_{nullptr, u"Zemko", u"Morvai"};
    TestConfig config_;
    PacketFactory factory_;
    // Closed panes are deleted at the next frame, as in the program.
    BlackHole bin_;
    NetServices net_;
    EventMan* events_ = nullptr;
    std::unique_ptr<PaneMan> panes_;
    DATFilePool archives_;
    std::unique_ptr<SkinMan> skins_;
    std::unique_ptr<MetaDataMan> cache_;
    std::unique_ptr<testserver::TestServer> server_;
};

// Hands the dialog a version answer that offers a new version, each list of links holding one;
// returns the three-button alert the dialog opened (null when it did not take the answer or
// opened no such alert).
ThreeItemsAlertPane* OfferNewVersion(SelectServerDialog& dialog, const std::u16string& firstLink,
                                     const std::u16string& secondLink);

}  // namespace fronttest
