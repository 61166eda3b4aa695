/*
 * Builds a headless front end around an in-process test server, and takes it down again in an
 * order that suits its shared global state. The constructor sets the code page, socket timing,
 * window class and network link for the whole process, then starts the server and points the
 * settings at its port. Tests then drive everything through the pump, which alternates messages
 * with pane ticks, and read the outcome from the server's log. Because that state is global, the
 * destructor takes back the window class, link and timing before another rig is built.
 */
#include "net/NetServices.h"
#include "tests/frontend/FrontRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "app/Event.h"
#include "app/EventMan.h"
#include "app/MainWindowProc.h"
#include "frontend/SelectServerDialog.h"
#include "net/Packet.h"
#include "net/packets/SVersionCheckPacket.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"
#include "platform/Window.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WorldFolder.h"
#include "ui/dialogs/AlertPane.h"

namespace fronttest {

FrontRig::FrontRig(testserver::Options options, const testsupport::TempDir* folder) {
    if (!folder) {
        ownFolder_ = std::make_unique<testsupport::TempDir>();
        folder = ownFolder_.get();
    }
    folder_ = platform::FromUtf8(folder->Path());
    // Texts travel in the code page of language 1 on both sides.
    UniAPI::SetCurrentCodePage(437);
    Socket::Timing timing;
    timing.pauseAfterConnectMs = 20;
    Socket::SetTiming(timing);
    factory_.RegisterAll();
    EXPECT_TRUE(platform::RegisterWindowClass(MainWindowProc));
    NetLink::Install(&net_);
    events_ = new EventMan();
    panes_ = std::make_unique<PaneMan>();
    // Timers run on real time.
    const auto start = std::chrono::steady_clock::now();
    // The start time is captured by value because the clock outlives this constructor; a steady
    // clock keeps timers unaffected by changes to the system time.
    panes_->SetClock([start] {
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    });
    cache_ = std::make_unique<MetaDataMan>(folder_);
    server_ = std::make_unique<testserver::TestServer>(options);
    EXPECT_TRUE(server_->Start());
    // The port is read only after the start, since with options.port 0 it isn't known before.
    config_.SetServers({ServerEntry{{127, 0, 0, 1}, server_->Port()}});
}

void FrontRig::LoadDefaultSkin() {
    const std::u16string path = folder_ + u"/Default.skn";
    // The archive has to be on disk before the skin manager is given its path.
    testsupport::WriteDefaultSkin(platform::ToUtf8(path));
    skins_ = std::make_unique<SkinMan>(path, u"");
}

// The skins exist only if LoadDefaultSkin ran, hence the check.
FrontRig::~FrontRig() {
    // Panes first (they may hold the socket's attention), then the socket thread, then the server.
    // What the skins still show goes to the bin, which deletes it last.
    if (skins_) {
        skins_->CloseAllDialogs();
        skins_->CloseAllHolders();
    }
    skins_.reset();
    panes_.reset();
    delete events_;
    server_.reset();
    cache_.reset();
    platform::UnregisterWindowClass();
    NetLink::Uninstall(&net_);
    Socket::SetTiming(Socket::Timing{});
}

bool FrontRig::PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
    return testsupport::PumpUntil(app_, done, timeoutMs, [this] { panes_->Tick(); });
}

bool FrontRig::PumpUntilLogged(const std::string& text, uint32_t timeoutMs, size_t from) {
    return PumpUntil(
        [&] {
            const std::vector<std::string> log = server_->Log();
            for (size_t i = from; i < log.size(); ++i) {
                if (log[i].find(text) != std::string::npos) return true;
            }
            return false;
        },
        timeoutMs);
}

// Counts lines, not occurrences: a line holding the text twice adds 1.
size_t FrontRig::CountLogged(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : server_->Log()) n += line.find(text) != std::string::npos;
    return n;
}

std::string FrontRig::LogText() const {
    std::string all;
    for (const std::string& line : server_->Log()) all += line + "\n";
    return all;
}

ThreeItemsAlertPane* OfferNewVersion(SelectServerDialog& dialog, const std::u16string& firstLink,
                                     const std::u16string& secondLink) {
    Event event(EventKind::NetworkData);
    auto* answer = new SVersionCheckPacket();
    answer->result = SVersionCheckPacket::kNewVersion;
    answer->message = u"A new version exists.";
    answer->firstLinks = {firstLink};
    answer->secondLinks = {secondLink};
    event.packet.reset(answer);
    if (!dialog.OnPacketEvent(&event)) return nullptr;
    PaneMan* panes = PaneMan::Instance();
    // The cast gives null both when no modal pane is open and when the top one is of another type.
    return panes ? dynamic_cast<ThreeItemsAlertPane*>(panes->TopModal()) : nullptr;
}

}  // namespace fronttest
