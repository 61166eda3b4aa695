// Leaving the world from the map screen: the profile's two display flags, the quit message
// before anything is disposed, the world emptied, the next main menu and the map screen gone
// through the bin; the lost connection's question and when it waits; a hand-over that cannot
// connect, and one that connects.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "dialogs/GameAssembly.h"
#include "frontend/FrontEndRoad.h"
#include "net/NetServices.h"
#include "net/Socket.h"
#include "net/packets/CQuitPacket.h"
#include "net/packets/STransferServerPacket.h"
#include "tests/support/SilentListener.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/AlertPane.h"
#include "world/ChatLink.h"
#include "world/CommunityLink.h"
#include "world/UserObject.h"

namespace {

using Log = std::vector<std::string>;

class DisplayFlags final : public ChatLink, public CommunityLink {
public:
    DisplayFlags() {
        ChatLink::Install(this);
        CommunityLink::Install(this);
    }
    bool HasChatOwnLog() const override { return chatOwnLog; }
    bool IsGroupShown() const override { return groupShown; }
    bool chatOwnLog = false;
    bool groupShown = false;
};

class MapLeave : public MapScreen {
protected:
    MapLeave() {
        // Server messages delivered here are freed as after routing.
        NetLink::Install(&net_);
        GameLink::Install(&assembly_);
        SetFrontStepHook([this](const FrontStepArgs& args) {
            menus_.push_back(std::to_string(args.direct) + " " + std::to_string(args.newAccount));
            return true;
        });
        MapPane::SetPacketSender([this](CPacket* packet) { events_.push_back(packet->GetName()); });
        UITrace::Enable(true);
    }
    ~MapLeave() override {
        Clear();
        UITrace::Enable(false);
        SetFrontStepHook(nullptr);
        GameLink::Uninstall(&assembly_);
        NetLink::Uninstall(&net_);
    }

    // Map 1 with the player on it, and the profile the leaving saves into.
    void Enter() {
        if (!map_) map_ = std::make_unique<MapPane>(0x0100007F, 7000);
        new UserProfile(u"in/memory");
        EnterMap(1, Tile(20, 16));
        map_->AddObject(new UserObject(HumanLook{}, 2, 101));
        UITrace::Take();
    }
    // The exit hands the map screen to the bin.
    void Released() { static_cast<void>(map_.release()); }
    // The alerts, the map screen and the profile gone.
    void Clear() {
        while (auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal())) alert->Close();
        map_.reset();
        bin_.Flush();
        delete UserProfile::Instance();
    }

    NetServices net_;
    GameAssembly assembly_;
    // The alerts' strings.
    LanguageMan strings_{1};
    Log menus_;
    Log events_;
};

// Tells what still stood in the world when 'MPqu' went out, and the profile's two flags then.
class QuitWatcher final : public SubjectObserver {
public:
    explicit QuitWatcher(Log* events, const std::function<size_t()>& registered)
        : events_(events), registered_(registered) {}
    void OnNotify(SubjectObserver*, Message* message) override {
        if (message->code != MapPane::kQuitNotice) return;
        const UserProfile* profile = UserProfile::Instance();
        events_->push_back("MPqu player " + std::to_string(UserObject::Instance() != nullptr) + " objects " +
                           std::to_string(registered_()) + " chat " + std::to_string(profile->showChatShow) +
                           " group " + std::to_string(profile->showGroup));
    }

private:
    Log* events_;
    std::function<size_t()> registered_;
};

TEST_F(MapLeave, TheFlagsAreKeptTheQuitGoesFirstAndEverythingIsReleased) {
    struct Case {
        bool chat, group, sendQuit;
    } cases[] = {{true, false, true}, {false, true, false}};
    DisplayFlags flags;
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chat " << c.chat << " group " << c.group << " quit " << c.sendQuit);
        flags.chatOwnLog = c.chat;
        flags.groupShown = c.group;
        events_.clear();
        menus_.clear();
        const size_t standing = Registered();
        ASSERT_GT(standing, 1u);
        QuitWatcher watcher(&events_, [this] { return Registered(); });
        map_->Attach(&watcher, MapPane::kQuitNotice);
        PaneRef<MapPane> map = map_.get();

        map_->LeaveGame(c.sendQuit);
        Released();

        Log expected;
        if (c.sendQuit) expected.push_back("CQuitPacket");
        expected.push_back("MPqu player 1 objects " + std::to_string(standing) + " chat " + std::to_string(c.chat) +
                           " group " + std::to_string(c.group));
        EXPECT_EQ(events_, expected);
        EXPECT_EQ(menus_, Log{"0 255"});
        // The map's fountain ends with the game.
        EXPECT_EQ(UITrace::Take(), (Log{"effect ended 1", "main menu shown", "game left"}));
        // Gone for everyone at once, deleted with the next frame's flush.
        EXPECT_EQ(MapPane::Instance(), nullptr);
        EXPECT_EQ(UserObject::Instance(), nullptr);
        EXPECT_EQ(UserProfile::Instance(), nullptr);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->GetLayer(), -1);
        EXPECT_EQ(panes_.GetTimerCount(), 0u);
        bin_.Flush();
        EXPECT_FALSE(map);
        // The next round makes everything afresh.
        Enter();
    }
}

// The close request reaches the map screen through the pane manager: the leaving runs inside
// its handler, and the pane outlives the handler.
TEST_F(MapLeave, AClosedWindowReturnsToTheMenuFromInsideTheHandler) {
    Enter();
    Event close(EventKind::CloseRequest);
    EXPECT_TRUE(panes_.Route(&close));
    Released();
    EXPECT_EQ(events_, Log{"CQuitPacket"});
    EXPECT_EQ(menus_, Log{"0 255"});
    bin_.Flush();
    // Nothing of the world is left to take the next one.
    Event again(EventKind::CloseRequest);
    EXPECT_FALSE(panes_.Route(&again));
}

TEST_F(MapLeave, ALostConnectionAsksUnlessExpectedOrAMessageShows) {
    struct Case {
        const char* what;
        bool expected, messageShown;
        Log trace;
        bool deferred;
    } cases[] = {
        {"expected", true, false, {}, false},
        {"under a message", false, true, {}, true},
        {"otherwise", false, false, {"alert S16"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter();
        map_->SetDisconnectExpected(c.expected);
        if (c.messageShown) map_->SetMessageAlert(new AlertPane(u"A word from the server.", nullptr, -1, -1, nullptr));
        UITrace::Take();
        Event closed(EventKind::ServerClosed);
        EXPECT_TRUE(map_->OnSystemEvent(&closed));
        EXPECT_EQ(UITrace::Take(), c.trace);
        EXPECT_EQ(map_->IsCloseDeferred(), c.deferred);
        EXPECT_TRUE(menus_.empty());
        EXPECT_TRUE(events_.empty());
        Clear();
    }
    Enter();
    Event other(EventKind::System);
    EXPECT_FALSE(map_->OnSystemEvent(&other));
}

// Without a connection the hand-over ends in string 6; while a server message shows only the
// quit after it is marked. The world stays as it was.
TEST_F(MapLeave, AHandOverThatCannotConnectEndsTheGame) {
    for (const bool messageShown : {false, true}) {
        SCOPED_TRACE(messageShown ? "under a message" : "alone");
        Enter();
        if (messageShown) map_->SetMessageAlert(new AlertPane(u"A word from the server.", nullptr, -1, -1, nullptr));
        UITrace::Take();
        const size_t standing = Registered();
        auto* transfer = new STransferServerPacket();
        transfer->address = 0x0100007F;
        transfer->port = 1;
        transfer->ticket = {1, 2, 3};
        Event event(EventKind::NetworkData);
        event.packet.reset(transfer);
        EXPECT_TRUE(map_->OnPacketEvent(&event));
        EXPECT_EQ(UITrace::Take(), messageShown ? Log{} : Log{"alert S6"});
        EXPECT_EQ(map_->IsQuitAfterAlert(), messageShown);
        EXPECT_FALSE(map_->IsTransferring());
        EXPECT_TRUE(events_.empty());
        EXPECT_EQ(Registered(), standing);
        Clear();
    }
}

// The hand-over empties the world and sends the ticket; the new server's placement on the same
// map at the same tile fills the view again.
TEST_F(MapLeave, AHandOverEmptiesTheWorldUntilTheNewPlacement) {
    Socket::Timing timing;
    timing.pauseAfterConnectMs = 0;
    Socket::SetTiming(timing);
    testsupport::SilentListener server;
    Socket socket;
    socket.Start();
    Enter();
    const size_t standing = Registered();
    ASSERT_GT(standing, 1u);
    auto* transfer = new STransferServerPacket();
    transfer->address = 0x0100007F;
    transfer->port = server.Port();
    transfer->ticket = {1, 2, 3};
    Event event(EventKind::NetworkData);
    event.packet.reset(transfer);
    EXPECT_TRUE(map_->OnPacketEvent(&event));
    EXPECT_EQ(events_, Log{"CTransferServerPacket"});
    EXPECT_TRUE(map_->IsTransferring());
    EXPECT_TRUE(map_->IsLoadingMap());
    EXPECT_EQ(UserObject::Instance(), nullptr);
    EXPECT_EQ(Registered(), 0u);

    map_->AddObject(new UserObject(HumanLook{}, 2, 101));
    map_->SetUserPosition(Tile(20, 16), Tile(9, 9));
    EXPECT_EQ(Registered(), standing);
    Socket::SetTiming(Socket::Timing{});
}

}  // namespace
