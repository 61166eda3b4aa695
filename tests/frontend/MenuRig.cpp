/*
 * Runs the client's menu front end against a test server in the same process, inside a temporary
 * working folder. The constructor sets up process-wide state that the destructor undoes, so two
 * rigs must not overlap. The waits all go through PumpUntil, which moves UI trace lines into trace
 * before it tests the condition. Server messages are judged by the types Watcher stores in
 * seenTypes_, and the server's side by the text of its log.
 */
#include "net/NetServices.h"
#include "tests/frontend/MenuRig.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "app/Event.h"
#include "app/EventMan.h"
#include "app/MainWindowProc.h"
#include "app/SocketLink.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "frontend/FrontConnection.h"
#include "frontend/MainMenuPane.h"
#include "net/DescribeLine.h"
#include "net/Packet.h"
#include "net/Socket.h"
#include "net/packets/CStipulationPacket.h"
#include "platform/UniAPI.h"
#include "platform/Window.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WorldFolder.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/TextWriters.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/DialogPane.h"

namespace menutest {

namespace {

class Greeter : public Pane {
public:
    bool OnPacketEvent(Event* event) override {
        // An event without raw bytes is left for other panes; a raw one is claimed. The same
        // scanner_ serves every call, so it can carry state from one event to the next.
        if (!event->raw) return false;
        FrontConnection::OnRawEvent(scanner_, *event);
        return true;
    }

private:
    GreetingScanner scanner_;
};

// Sees every server message first and lets it go on to the panes below.
class Watcher : public Pane {
public:
    // The vector is borrowed. It is declared after watcher_ in the rig and would be destroyed
    // first, so the rig's destructor resets the watcher by hand.
    explicit Watcher(std::vector<uint8_t>* seen) : seen_(seen) {}
    bool OnPacketEvent(Event* event) override {
        if (event->packet) seen_->push_back(event->packet->GetType());
        return false;
    }

private:
    std::vector<uint8_t>* seen_;
};

}  // namespace

MenuRig::MenuRig(int language, bool armour) {
    // The roads that enter the game write the player's profile in the current folder.
    char folder[4096];
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor. A failure is recorded and the setup goes on.
    EXPECT_NE(::getcwd(folder, sizeof folder), nullptr);
    oldDir_ = folder;
    EXPECT_EQ(::chdir(dir_.Path().c_str()), 0);
    // A string table with the alert strings of the menu and the login dialog in every language.
    std::u16string strings;
    for (int section = 0; section < 4; ++section) {
        strings += u"Language " + std::u16string(1, static_cast<char16_t>(u'0' + section)) + u"\r\n";
        strings += u"6 Cannot connect.\r\n8 A patch is needed.\r\n13 No answer.\r\n";
        strings += u"16 The connection was lost.\r\n77 The passwords differ.\r\n\r\n";
    }
    // FF FE is the UTF-16 little-endian byte order mark and must come before the text.
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    worldgen::AppendUtf16(bytes, strings);
    worldgen::ArchiveWriter basic;
    basic.Add(u"Strings.txt", std::move(bytes));
    basic.WriteTo(dir_.Join("Basic.dat"));
    EXPECT_TRUE(archives_.Open(0, dir_.WJoin("Basic.dat"), false));
    language_ = std::make_unique<LanguageMan>(language);
    Socket::Timing timing;
    timing.pauseAfterConnectMs = 20;
    Socket::SetTiming(timing);
    // Pane time stands still at now until Advance or a test changes it.
    panes_.SetClock([this] { return now; });
    ModalDialogPane::SetPause([](uint32_t) {});
    testsupport::WriteDefaultSkin(dir_.Join("Default.skn"));
    skins_ = std::make_unique<SkinMan>(dir_.WJoin("Default.skn"), u"");
    factory_.RegisterAll();
    EXPECT_TRUE(platform::RegisterWindowClass(MainWindowProc));
    NetLink::Install(&net_);
    events_ = new EventMan();
    UITrace::Enable(true);
    UITrace::Take();

    testserver::Options options;
    options.port = 0;
    options.armour = armour;
    options.language = language;
    options.accounts.push_back({kUser, kPassword});
    server_ = std::make_unique<testserver::TestServer>(options);
    EXPECT_TRUE(server_->Start());
    greeter_ = std::make_unique<Greeter>();
    greeter_->Register(nullptr, nullptr, nullptr, 1);
    watcher_ = std::make_unique<Watcher>(&seenTypes_);
    watcher_->Register(nullptr, nullptr, nullptr, 5);
}

MenuRig::~MenuRig() {
    // Dialogs, alerts and holders the road left open go through the bin, as at shutdown.
    if (skins_) {
        skins_->CloseAllDialogs();
        skins_->CloseAllHolders();
    }
    // The top is read again after each Close, as alerts may be stacked. The loop ends at the first
    // top modal that is not an alert, or at none.
    for (auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal()); alert;
         alert = dynamic_cast<AlertPane*>(panes_.TopModal()))
        alert->Close();
    bin_.Flush();
    // A road that entered the game leaves it as the map screen would.
    if (UserProfile::Instance()) MainMenuPane::ExitGame();
    // Relies on the reference giving null for a menu the bin has already deleted; deleting null
    // does nothing.
    for (PaneRef<MainMenuPane>& menu : directMenus_) delete menu.Get();
    directMenus_.clear();
    server_->Stop();
    greeter_.reset();
    watcher_.reset();
    delete events_;
    platform::UnregisterWindowClass();
    NetLink::Uninstall(&net_);
    Socket::SetTiming(Socket::Timing{});
    ModalDialogPane::SetPause(nullptr);
    UITrace::Take();
    UITrace::Enable(false);
    language_.reset();
    UniAPI::SetCurrentCodePage(437);
    MaxNameLength = 12;
    // Closed panes still waiting in the bin go before the services they use.
    bin_.Flush();
    // The body runs before the members are destroyed, so the process has left the temporary folder
    // when dir_ goes.
    EXPECT_EQ(::chdir(oldDir_.c_str()), 0);
}

MainMenuPane* MenuRig::Menu(uint8_t direct, uint8_t newAccount) {
    auto* menu = new MainMenuPane(direct, newAccount);
    if (direct != 0) directMenus_.emplace_back(menu);
    return menu;
}

bool MenuRig::Connect() {
    // Taken before connecting, so a terms request logged by an earlier connection cannot end the
    // last wait.
    const size_t from = LogSize();
    if (!FrontConnection::OpenGreeted(kLoopback, server_->Port())) return false;
    ClearSeen();
    if (!WaitSeen(0)) return false;
    // The version answer has been applied. The server holds back what it sends enciphered until
    // the client speaks under the new key: a terms request does, and its answer goes unheard.
    (new CStipulationPacket())->Send();
    return WaitLog(" C 75 CStipulationPacket", from);
}

bool MenuRig::PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
    const auto traced = [&] {
        for (std::string& line : UITrace::Take()) trace.push_back(std::move(line));
        return done();
    };
    // The timeout counts real time, while the ticks here all see the same now. A pane timer
    // therefore does not run out during a wait; use Advance for that.
    return testsupport::PumpUntil(app_, traced, timeoutMs, [this] {
        if (MainEpilogPane* epilogue = MainEpilogPane::Instance()) epilogue->Draw(0, 0);
        panes_.Tick();
    });
}

bool MenuRig::WaitSeen(uint8_t type, uint32_t timeoutMs) {
    // A message that came before the call also counts, so call ClearSeen first to wait for a new
    // one.
    return PumpUntil([&] { return std::count(seenTypes_.begin(), seenTypes_.end(), type) > 0; }, timeoutMs);
}

bool MenuRig::WaitLog(const std::string& text, size_t from, uint32_t timeoutMs) {
    return PumpUntil([&] { return CountLog(text, from) > 0; }, timeoutMs);
}

size_t MenuRig::CountLog(const std::string& text, size_t from) const {
    const std::vector<std::string> log = server_->Log();
    size_t n = 0;
    // Counts lines, not occurrences: a line holding the text twice adds one. A from past the end
    // gives 0.
    for (size_t i = from; i < log.size(); ++i) n += log[i].find(text) != std::string::npos;
    return n;
}

bool MenuRig::WaitTrace(const std::string& line, uint32_t timeoutMs) {
    return PumpUntil([&] { return Traced(line); }, timeoutMs);
}

bool MenuRig::Traced(const std::string& line) const {
    // The whole line must match, unlike the log search. The rig never empties trace, so an old
    // line still counts.
    return std::find(trace.begin(), trace.end(), line) != trace.end();
}

void MenuRig::SendRaw(const std::vector<uint8_t>& payload) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string hex;
    for (const uint8_t b : payload) {
        // High digit first: 0x2F gives 2 and then 15, written as "2F".
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    server_->Control("raw " + hex);
}

void MenuRig::Advance(uint32_t ms) {
    // The clock moves before the single tick: Advance(500) from 1000 ticks once at 1500, with no
    // steps between and no messages pumped.
    now += ms;
    panes_.Tick();
    for (std::string& line : UITrace::Take()) trace.push_back(std::move(line));
}

ModalDialogPane* MenuRig::TopModal() const { return dynamic_cast<ModalDialogPane*>(panes_.TopModal()); }

std::vector<uint8_t> CheckPayload(uint8_t code, const std::string& text) {
    // The length is one byte, so text must not exceed 255 bytes. Code 5 with "ab" gives 2, 5, 2,
    // 0x61, 0x62.
    std::vector<uint8_t> payload{2, code, static_cast<uint8_t>(text.size())};
    for (const char c : text) payload.push_back(static_cast<uint8_t>(c));
    return payload;
}

}  // namespace menutest
