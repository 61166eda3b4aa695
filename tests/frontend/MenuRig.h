// The front end's menu and login dialog as the client runs them, without a window: the pane
// manager on a test clock, the generated default skin, the language of the test, the event
// manager with its socket thread, the packet factory, the UI trace in memory, and the test
// server on a free loopback port. The main loop's steps are pumped by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/DATFilePool.h"
#include "app/LanguageMan.h"
#include "frontend/MainMenuPane.h"
#include "net/NetServices.h"
#include "net/PacketFactory.h"
#include "tests/support/TempDir.h"
#include "tools/testserver/lib/TestServer.h"
#include "ui/core/PaneMan.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/SkinMan.h"

class EventMan;
class ModalDialogPane;

namespace menutest {

constexpr uint32_t kLoopback = 0x0100007F;
constexpr const char16_t* kUser = u"tester";
constexpr const char16_t* kPassword = u"hunter2";

class MenuRig {
public:
    explicit MenuRig(int language, bool armour = false);
    ~MenuRig();

    testserver::TestServer& Server() { return *server_; }
    // A menu; one in the direct mode is never shown, and only the entry into the game hands it
    // to the bin, so the rig deletes one that is left at the end.
    MainMenuPane* Menu(uint8_t direct, uint8_t newAccount);
    // The greeted first connection, up to the version answer applied.
    bool Connect();

    // Runs the main loop's steps (messages, the frame tick, the epilogue's drawing) until the
    // condition holds; false after timeoutMs of real time.
    bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs = 10000);
    // Pumps until the server's log holds the text (from line `from` on).
    bool WaitLog(const std::string& text, size_t from = 0, uint32_t timeoutMs = 10000);
    // Pumps until the UI trace holds the line; the lines seen so far are kept in trace.
    bool WaitTrace(const std::string& line, uint32_t timeoutMs = 10000);
    bool Traced(const std::string& line) const;
    // Server messages of that type seen by the panes since the last ClearSeen, and a wait for one.
    void ClearSeen() { seenTypes_.clear(); }
    bool WaitSeen(uint8_t type, uint32_t timeoutMs = 10000);
    // Sends the server's "raw" control: a payload given in bytes.
    void SendRaw(const std::vector<uint8_t>& payload);
    size_t LogSize() const { return server_->Log().size(); }
    // Lines of the log from `from` on that hold the text.
    size_t CountLog(const std::string& text, size_t from = 0) const;

    // Moves the test clock on and runs one tick.
    void Advance(uint32_t ms);
    // The modal pane on top, as a dialog (an alert, the login dialog, the menu).
    ModalDialogPane* TopModal() const;

    std::vector<std::string> trace;
    uint32_t now = 1000;

private:
    testsupport::IsolatedXdg xdg_;
    testsupport::TempDir dir_;
    Application app_{nullptr, u"Zemko", u"Morvai"};
    BlackHole bin_;
    ChangeMan changes_;
    DATFilePool archives_;
    std::unique_ptr<LanguageMan> language_;
    PaneMan panes_;
    std::unique_ptr<SkinMan> skins_;
    std::vector<PaneRef<MainMenuPane>> directMenus_;
    std::string oldDir_;
    PacketFactory factory_;
    NetServices net_;
    EventMan* events_ = nullptr;
    std::unique_ptr<testserver::TestServer> server_;
    // Answers the greeting of the rig's own connection where no menu does (a direct login
    // dialog), as the connect pane does in the client.
    std::unique_ptr<Pane> greeter_;
    std::unique_ptr<Pane> watcher_;
    std::vector<uint8_t> seenTypes_;
};

// The payload of an SCheckPacket with an ASCII text.
std::vector<uint8_t> CheckPayload(uint8_t code, const std::string& text);

}  // namespace menutest
