// The web pages on the pane manager's clock with a recording opener: what the page view hands to
// the desktop's browser and what it refuses, its alerts and closing, its place in the message
// handlers; the board, help and world-map dialogs; the banner at exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/MSGHandler.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "dialogs/web/BrowserControlPane.h"
#include "dialogs/web/ShowAdBanner.h"
#include "dialogs/web/WebDialogs.h"
#include "dialogs/web/WebPageDialog.h"
#include "graphics/Canvas.h"
#include "net/NetServices.h"
#include "net/packets/CWebBoardPacket.h"
#include "net/packets/SWebBoardPacket.h"
#include "platform/File.h"
#include "platform/Process.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "platform/UniAPI.h"
#include "tests/support/RawPlayer.h"
#include "tests/support/TempDir.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/core/PaneRef.h"
#include "tools/testserver/lib/TestServer.h"
#include "tools/testserver/lib/WorldMaps.h"
#include "ui/dialogs/AlertPane.h"

namespace {

using Lines = std::vector<std::string>;

constexpr uintptr_t kEscapeKey = 0x1B;

// The program's '\' form of a native folder.
std::u16string ProgramForm(const std::string& native) {
    std::u16string path = platform::FromUtf8(native);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

// Hears the close request of a page view.
struct CloseListener : SubjectObserver {
    void OnNotify(SubjectObserver*, Message* message) override {
        if (message && message->code == BrowserControlPane::kCloseRequest) ++heard;
    }
    int heard = 0;
};

// A link of the message handlers that takes every message.
struct Probe : MSGHandler {
    bool HandleMessage(platform::WindowMessage& message) override {
        seen.push_back(message.message);
        return true;
    }
    std::vector<uint32_t> seen;
};

platform::WindowMessage KeyDown(uintptr_t key) {
    platform::WindowMessage message;
    message.message = platform::WM_KEYDOWN;
    message.wParam = key;
    return message;
}

class WebPages : public MapScreen {
protected:
    WebPages() {
        // The packets delivered are let go of through the network services.
        NetLink::Install(&net_);
        UITrace::Enable(true);
        platform::SetAddressOpener([this](std::u16string_view address) {
            opened_.push_back(platform::ToUtf8(address));
            return opens_;
        });
        BoardDialog::SetPacketSender([this](CPacket* packet) {
            uint8_t buffer[64];
            uint32_t length = sizeof buffer;
            ASSERT_TRUE(packet->Encode(buffer, &length));
            requests_.emplace_back(buffer, buffer + length);
        });
        // A program folder whose name needs encoding.
        folder_ = dir_.Join("game folder \xc3\xa9");
        platform::CreatePrivateDirectories(ProgramForm(folder_ + "/Help"));
        dir_.WriteFile("game folder \xc3\xa9/Help/index.html", "<p>help</p>");
        UITrace::Take();
    }
    ~WebPages() override {
        while (auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal())) alert->Close();
        while (auto* dialog = dynamic_cast<WebPageDialog*>(panes_.TopModal())) dialog->Close();
        bin_.Flush();
        BoardDialog::SetPacketSender(nullptr);
        platform::SetAddressOpener(nullptr);
        UITrace::Enable(false);
        NetLink::Uninstall(&net_);
    }

    std::u16string Folder() const { return ProgramForm(folder_); }
    std::string LocalAddress(std::u16string_view name) const {
        return platform::ToUtf8(platform::LocalPageAddress(Folder(), name));
    }
    Lines Traced() {
        Lines out;
        for (const std::string& line : UITrace::Take())
            if (line.rfind("alert", 0) == 0 || line.rfind("open", 0) == 0 || line.rfind("refused", 0) == 0 ||
                line.rfind("failed", 0) == 0 || line.rfind("missing", 0) == 0 || line == "browser closed" ||
                line.rfind("web", 0) == 0)
                out.push_back(line);
        return out;
    }
    static SWebBoardPacket* BoardAnswer(uint8_t result, const char16_t* base, const char16_t* page) {
        auto* answer = new SWebBoardPacket();
        answer->result = result;
        answer->base = base;
        answer->page = page;
        return answer;
    }
    // The main loop's message, through the newest handler.
    bool Pump(platform::WindowMessage message) { return app_.GetMessageHandler()->HandleMessage(message); }
    AlertPane* TopAlert() { return dynamic_cast<AlertPane*>(panes_.TopModal()); }

    testsupport::IsolatedXdg xdg_;
    Application app_{nullptr, u"Zemko", u"Morvai"};
    // The messages end here, not in the window procedure of a window the test has not got.
    Probe loop_;
    LanguageMan strings_{1};
    NetServices net_;
    testsupport::TempDir dir_;
    std::string folder_;
    bool opens_ = true;
    Lines opened_;
    std::vector<std::vector<uint8_t>> requests_;
};

// ---- The page view ---------------------------------------------------------------------------

enum class Outcome { kClosed, kFailed, kRefused, kHandedOver };

// What one address does, in a view with the base and (when named) its dialog's local page.
TEST_F(WebPages, TheViewHandsOverOnlyWhatTheRuleAllows) {
    const char16_t* kBase = u"http://127.0.0.1:9/board/";
    struct Case {
        const char16_t* address;  // null: the local page below
        const char16_t* base;
        const char16_t* localPage;
        Outcome outcome;
        bool opens = true;
    } cases[] = {
        {u"javascript:close();", u"", nullptr, Outcome::kClosed},
        {u"javascript:close();history.back()", kBase, nullptr, Outcome::kClosed},
        {u" javascript:close();", u"", nullptr, Outcome::kRefused},
        {u"res://ieframe.dll/navcancl.htm", u"", nullptr, Outcome::kFailed},
        {u"http://127.0.0.1:9/board/list?page=2", kBase, nullptr, Outcome::kHandedOver},
        {u"http://127.0.0.1:9/other/", kBase, nullptr, Outcome::kRefused},
        {u"http://example.org/", u"", nullptr, Outcome::kHandedOver},
        // The base filters plain http only, and as written.
        {u"https://example.org/", kBase, nullptr, Outcome::kHandedOver},
        {u"HTTP://example.org/", kBase, nullptr, Outcome::kHandedOver},
        {u"file:///etc/passwd", kBase, nullptr, Outcome::kRefused},
        {u"FILE:///etc/passwd", u"", nullptr, Outcome::kRefused},
        {u"data:text/html,<b>x</b>", u"", nullptr, Outcome::kRefused},
        {u"javascript:alert(1)", u"", nullptr, Outcome::kRefused},
        {u"about:blank", u"", nullptr, Outcome::kRefused},
        {u"Help/index.html", u"", nullptr, Outcome::kRefused},
        {u"http://example.org/a b", u"", nullptr, Outcome::kRefused},
        {u"http://example.org/\n--new-window", u"", nullptr, Outcome::kRefused},
        {u"http://example.org/caf\u00e9", u"", nullptr, Outcome::kRefused},
        {nullptr, u"", u"Help\\index.html", Outcome::kHandedOver},
        {nullptr, u"", u"help\\missing.html", Outcome::kFailed},
        // No desktop opener: the page does not load.
        {u"https://example.org/", u"", nullptr, Outcome::kFailed, false},
    };
    for (const Case& c : cases) {
        const std::string shown = c.address ? platform::ToUtf8(c.address) : platform::ToUtf8(c.localPage);
        SCOPED_TRACE(shown);
        opens_ = c.opens;
        opened_.clear();
        const Rect whole{0, 0, 100, 200};
        auto* view = new BrowserControlPane(&whole);
        view->Register(&whole, nullptr, nullptr, 2);
        CloseListener listener;
        view->Attach(&listener, BrowserControlPane::kCloseRequest);
        view->SetBaseURL(c.base);
        if (c.address)
            view->Navigate(c.address);
        else
            view->NavigateLocalPage(Folder(), c.localPage);
        Advance(1);

        const std::string handed = c.address ? shown : LocalAddress(c.localPage);
        const bool tried = c.outcome == Outcome::kHandedOver || (c.outcome == Outcome::kFailed && !c.opens);
        EXPECT_EQ(opened_, tried ? Lines{handed} : Lines{});
        EXPECT_EQ(listener.heard, c.outcome == Outcome::kClosed || c.outcome == Outcome::kHandedOver ? 1 : 0);
        EXPECT_EQ(TopAlert() != nullptr, c.outcome == Outcome::kFailed);
        // A failed page stays until its alert is answered.
        EXPECT_EQ(view->IsBrowserOpen(), c.outcome == Outcome::kRefused || c.outcome == Outcome::kFailed);
        const Lines traced = Traced();
        if (c.outcome == Outcome::kHandedOver) {
            EXPECT_EQ(traced, Lines({"open " + handed, "browser closed"}));
        } else if (c.outcome == Outcome::kRefused) {
            EXPECT_EQ(traced.size(), 1u);
            EXPECT_EQ(traced.empty() ? "" : traced[0].substr(0, 8), "refused ");
        } else if (c.outcome == Outcome::kFailed) {
            EXPECT_EQ(traced.back(), "alert S352");
        }
        // Nothing more once the page is over.
        if (!view->IsBrowserOpen()) {
            view->Navigate(u"https://example.org/later");
            Advance(1);
            EXPECT_EQ(opened_.size(), tried ? 1u : 0u);
        }
        if (AlertPane* alert = TopAlert()) alert->Close();
        view->Detach(&listener, BrowserControlPane::kCloseRequest);
        delete view;
        bin_.Flush();
        UITrace::Take();
    }
}

// A failed page shows its one-button alert over a hidden view; the answer closes the page once.
// The time-out's alert has two buttons: waiting leaves the page, stopping closes it.
TEST_F(WebPages, TheAlertsAnswersCloseThePage) {
    const Rect whole{0, 0, 100, 200};
    PaneRef<BrowserControlPane> view = new BrowserControlPane(&whole);
    view->Register(&whole, nullptr, nullptr, 2);
    CloseListener listener;
    view->Attach(&listener, BrowserControlPane::kCloseRequest);
    opens_ = false;
    view->Navigate(u"https://example.org/");
    Advance(1);
    AlertPane* alert = TopAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetParentPane(), view.Get());
    EXPECT_FALSE(view->IsShown());
    EXPECT_EQ(view->GetKeyForwarding(), 0);
    EXPECT_EQ(view->GetMouseForwarding(), 0);
    EXPECT_EQ(listener.heard, 0);
    alert->OnCommand(1, 0);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_FALSE(view->IsBrowserOpen());
    EXPECT_EQ(Traced(), Lines({"failed https://example.org/", "alert S352", "browser closed"}));

    PaneRef<BrowserControlPane> timed = new BrowserControlPane(&whole);
    timed->Register(&whole, nullptr, nullptr, 2);
    timed->Attach(&listener, BrowserControlPane::kCloseRequest);
    timed->OnTimer(BrowserControlPane::kTimeoutTimer, 0, 0);
    ASSERT_NE(TopAlert(), nullptr);
    EXPECT_EQ(Traced(), Lines({"alert S353"}));
    TopAlert()->OnCommand(2, 0);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_TRUE(timed->IsBrowserOpen());
    timed->OnTimer(BrowserControlPane::kTimeoutTimer, 0, 0);
    ASSERT_NE(TopAlert(), nullptr);
    TopAlert()->OnCommand(1, 0);
    EXPECT_EQ(listener.heard, 2);
    EXPECT_FALSE(timed->IsBrowserOpen());
    // Setting no time-out stops one that runs.
    timed->SetTimeout(0);
    EXPECT_EQ(timed->GetTimeout(), 0u);
    view->Detach(&listener, BrowserControlPane::kCloseRequest);
    timed->Detach(&listener, BrowserControlPane::kCloseRequest);
    delete view.Get();
    delete timed.Get();
    bin_.Flush();
}

// Esc closes the page while the view may be shown, and the game hears the key all the same;
// other messages only pass. The view's deletion cancels its timers and leaves the handlers
// before and after it linked.
TEST_F(WebPages, EscClosesThePageAndTheHandlersStayWhole) {
    Probe below;
    const Rect whole{0, 0, 100, 200};
    auto* view = new BrowserControlPane(&whole);
    CloseListener listener;
    view->Attach(&listener, BrowserControlPane::kCloseRequest);
    EXPECT_EQ(view->GetPrevious(), &below);

    EXPECT_TRUE(Pump(KeyDown('A')));
    view->SetBrowserShown(0);
    EXPECT_TRUE(Pump(KeyDown(kEscapeKey)));
    Advance(1);
    EXPECT_EQ(listener.heard, 0);
    view->SetBrowserShown(1);
    EXPECT_TRUE(Pump(KeyDown(kEscapeKey)));
    EXPECT_EQ(below.seen, std::vector<uint32_t>(3, platform::WM_KEYDOWN));
    Advance(1);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(Traced(), Lines({"browser closed"}));

    // A close pending at the deletion never comes.
    auto* second = new BrowserControlPane(&whole);
    second->Attach(&listener, BrowserControlPane::kCloseRequest);
    Probe above;
    EXPECT_TRUE(Pump(KeyDown(kEscapeKey)));
    EXPECT_EQ(above.seen.size(), 1u);
    const size_t timers = panes_.GetTimerCount();
    second->Navigate(u"javascript:close();");
    EXPECT_EQ(panes_.GetTimerCount(), timers + 1);
    second->Detach(&listener, BrowserControlPane::kCloseRequest);
    delete second;
    EXPECT_EQ(panes_.GetTimerCount(), timers);
    Advance(1);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(above.GetPrevious(), view);
    view->Detach(&listener, BrowserControlPane::kCloseRequest);
    delete view;
    EXPECT_EQ(above.GetPrevious(), &below);
    EXPECT_EQ(app_.GetMessageHandler(), &above);
}

// The view is an opaque black rectangle wherever it is drawn; the setters only store.
TEST_F(WebPages, TheViewIsBlackAndItsSettersStore) {
    Canvas canvas(64, 48);
    canvas.Create(0);
    uint16_t* pixels = canvas.GetPixels();
    for (int32_t y = 0; y < 48; ++y) std::fill(pixels + y * canvas.GetStride(), pixels + y * canvas.GetStride() + 64, 0xFFFF);
    Canvas* previous = Canvas::SetCurrent(&canvas);
    const Rect box{0, 0, 20, 30};
    BrowserControlPane view(&box);
    view.Draw(10, 5);
    Canvas::SetCurrent(previous);
    int black = 0, other = 0;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const bool inside = y >= 10 && y < 30 && x >= 5 && x < 35;
            const uint16_t pixel = pixels[y * canvas.GetStride() + x];
            (inside ? black : other) += inside ? pixel == 0 : pixel == 0xFFFF;
        }
    EXPECT_EQ(black, 20 * 30);
    EXPECT_EQ(other, 64 * 48 - 20 * 30);

    view.SetBaseURL(std::u16string(300, u'h').c_str());
    EXPECT_EQ(view.GetBaseURL().size(), 255u);
    view.SetBaseURL(nullptr);
    EXPECT_EQ(view.GetBaseURL(), u"");
    view.SetScrollBars(1);
    view.SetKeyForwarding(1);
    view.SetMouseForwarding(0);
    EXPECT_EQ(view.GetScrollBars(), 1u);
    EXPECT_EQ(view.GetKeyForwarding(), 1);
    EXPECT_EQ(view.GetMouseForwarding(), 0);
}

// ---- The dialogs -----------------------------------------------------------------------------

// The board asks the server, then opens the answer's page under its base, once. Another result
// or a page outside the base leaves it black until Esc or Ctrl+Esc closes it, once.
TEST_F(WebPages, TheBoardOpensOnlyItsAnswersPage) {
    UserProfile* profile = new UserProfile(u"in/memory");
    WebDialogs link;
    struct Case {
        uint8_t result;
        const char16_t* page;
        bool handled;
        bool opens;
    } cases[] = {
        {0, u"http://127.0.0.1:9/board/index.html", true, true},
        {1, u"http://127.0.0.1:9/board/index.html", false, false},
        {0, u"http://127.0.0.1:9/elsewhere/", true, false},
        {0, u"file:///etc/passwd", true, false},
    };
    for (const Case& c : cases) {
        for (const bool withCtrl : {false, true}) {
            SCOPED_TRACE(platform::ToUtf8(c.page) + " " + std::to_string(c.result) + (withCtrl ? " ctrl" : ""));
            requests_.clear();
            opened_.clear();
            link.OpenBoard();
            auto* board = dynamic_cast<BoardDialog*>(panes_.TopModal());
            ASSERT_NE(board, nullptr);
            EXPECT_EQ(board->GetRect().bottom, BoardDialog::kHeight);
            EXPECT_EQ(board->GetOrigin().y, 600 / 2 - 229);
            EXPECT_EQ(board->GetOrigin().x, 0);
            EXPECT_EQ(board->GetLayer(), WebPageDialog::kLayer);
            EXPECT_EQ(requests_, std::vector<std::vector<uint8_t>>({{CWebBoardPacket::kType, 0}}));
            EXPECT_EQ(Deliver(BoardAnswer(c.result, u"http://127.0.0.1:9/board/", c.page)), c.handled);
            Advance(1);
            EXPECT_EQ(opened_, c.opens ? Lines{platform::ToUtf8(c.page)} : Lines{});
            if (!c.opens) {
                ASSERT_EQ(panes_.TopModal(), board);
                EXPECT_TRUE(board->Browser()->IsBrowserOpen());
                if (withCtrl) {
                    Event key(EventKind::KeyDown);
                    key.key = static_cast<uint8_t>(kEscapeKey);
                    key.modifiers = Modifier::Ctrl;
                    EXPECT_TRUE(panes_.Route(&key));
                } else {
                    Pump(KeyDown(kEscapeKey));
                }
                Advance(1);
            }
            EXPECT_EQ(panes_.TopModal(), nullptr);
            bin_.Flush();
            const Lines traced = Traced();
            EXPECT_EQ(std::count(traced.begin(), traced.end(), "web dialog gone"), 1);
            EXPECT_EQ(std::count(traced.begin(), traced.end(), "browser closed"), withCtrl && !c.opens ? 0 : 1);
        }
    }
    delete profile;
}

// The board over a real connection to the test server: its request reaches the server, whose
// answer hands over the page of the server's own responder once; after "board 1" the next board
// stays black.
TEST_F(WebPages, TheBoardOfTheTestServer) {
    UniAPI::SetCurrentCodePage(437);
    testserver::WorldMaps maps;
    maps.LoadDescribed();
    testserver::Options options;
    options.port = 0;
    options.language = 1;
    options.accounts = {{u"reader", u"hunter2"}};
    testserver::TestServer server(options);
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(server.Control("pause"));
    testsupport::RawPlayer player;
    ASSERT_TRUE(player.Enter(server.Port(), u"reader", u"hunter2", 1, maps.Find(1)->checksum));
    BoardDialog::SetPacketSender([&](CPacket* packet) { player.Send(*packet); });
    WebDialogs link;
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        opened_.clear();
        if (refused) {
            ASSERT_TRUE(server.Control("board 1"));
        }
        link.OpenBoard();
        std::unique_ptr<SPacket> answer = player.Wait(SWebBoardPacket::kType);
        ASSERT_NE(answer, nullptr);
        const std::string page = platform::ToUtf8(static_cast<SWebBoardPacket&>(*answer).page);
        EXPECT_EQ(Deliver(answer.release()), !refused);
        Advance(1);
        EXPECT_EQ(opened_, refused ? Lines{} : Lines{page});
        EXPECT_EQ(page.rfind("http://127.0.0.1:", 0), 0u);
        EXPECT_EQ(panes_.TopModal() != nullptr, refused);
    }
    EXPECT_TRUE(server.WaitForLog("C 114 CWebBoardPacket 0", 1000));
}

// Help opens its page in the program folder, and says so when it is missing; a map's page opens
// only where the map has one, and a map without one makes no dialog at all.
TEST_F(WebPages, HelpAndMapPagesAreLocalFiles) {
    const std::u16string here = platform::GetCurrentDirectory();
    WebDialogs link;
    link.OpenHelp();
    Advance(1);
    EXPECT_EQ(opened_, Lines{platform::ToUtf8(platform::LocalPageAddress(here, u"Help\\index.html"))});
    ASSERT_FALSE(opened_.empty());
    EXPECT_EQ(opened_[0].rfind("file:///", 0), 0u);
    EXPECT_EQ(panes_.TopModal(), nullptr);

    opened_.clear();
    link.OpenWorldMap(1);
    auto* map = dynamic_cast<WorldMapDialog*>(panes_.TopModal());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetOrigin().y, 600 / 2 - 210);
    EXPECT_EQ(map->GetOrigin().x, 800 / 2 - 292);
    EXPECT_EQ(map->GetRect().right, WorldMapDialog::kWidth);
    EXPECT_EQ(map->GetRect().bottom, WorldMapDialog::kHeight);
    Advance(1);
    EXPECT_EQ(opened_, Lines{platform::ToUtf8(platform::LocalPageAddress(here, u"world\\00001.html"))});
    bin_.Flush();

    opened_.clear();
    UITrace::Take();
    link.OpenWorldMap(2);
    EXPECT_EQ(panes_.TopModal(), nullptr);
    EXPECT_EQ(WorldMapDialog::Open(70000), nullptr);
    Advance(1);
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(Traced(), Lines{});

    // A folder without the help: the alert, whose answer closes the dialog.
    ASSERT_TRUE(platform::SetCurrentDirectory(platform::FromUtf8(dir_.Path())));
    link.OpenHelp();
    Advance(1);
    ASSERT_TRUE(platform::SetCurrentDirectory(here));
    ASSERT_NE(TopAlert(), nullptr);
    TopAlert()->OnCommand(1, 0);
    EXPECT_EQ(panes_.TopModal(), nullptr);
    EXPECT_TRUE(opened_.empty());
    bin_.Flush();
    EXPECT_EQ(Traced(), Lines({"web help", "missing Help\\index.html", "alert S352", "browser closed", "web dialog gone"}));
}

// ---- The banner at exit ------------------------------------------------------------------------

// A web address is handed over once and at once; anything else opens nothing.
TEST_F(WebPages, TheBannerHandsOverOnlyAWebAddress) {
    const std::u16string longest = u"https://example.org/" + std::u16string(491, u'a');
    struct Case {
        std::u16string address;
        int result;
    } cases[] = {
        {u"", 0},
        {u"https://example.org/ad?x=1", 1},
        {u"file:///etc/passwd", 0},
        {u"javascript:alert(1)", 0},
        {u"https://example.org/an ad", 0},
        {longest, 1},
        {longest + u"a", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.size());
        opened_.clear();
        ShowAdBanner(nullptr, c.address.c_str(), 490, 190, 60);
        EXPECT_EQ(opened_, c.result ? Lines{platform::ToUtf8(c.address)} : Lines{});
        AdBannerParams params{};
        c.address.substr(0, AdBannerParams::kAddressCapacity - 1).copy(params.address, AdBannerParams::kAddressCapacity - 1);
        EXPECT_EQ(RunAdBanner(&params), c.address.size() < AdBannerParams::kAddressCapacity ? c.result : 1);
    }
    opens_ = false;
    EXPECT_EQ(RunAdBanner(nullptr), 0);
}

}  // namespace
