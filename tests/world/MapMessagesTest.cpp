// The map screen's system messages: which kinds it shows and how, the one-second alert and what
// waits for its end, and the server's holds and confusion of the player's character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "frontend/LoadingDialog.h"
#include "net/NetServices.h"
#include "net/packets/SBlockClientPacket.h"
#include "net/packets/SMessagePacket.h"
#include "net/packets/STransferServerPacket.h"
#include "net/packets/SUserAppearancePacket.h"
#include "tests/support/TempDir.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/AlertPane.h"
#include "world/ServerAlerts.h"
#include "world/UserObject.h"

namespace {

using Trace = std::vector<std::string>;

class MapMessages : public MapScreen {
protected:
    MapMessages() : canvas_(64, 64) {
        canvas_.Create(0);
        previous_ = Canvas::SetCurrent(&canvas_);
        NetLink::Install(&net_);
        UITrace::Enable(true);
    }
    ~MapMessages() override {
        while (auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal())) alert->Close();
        UITrace::Enable(false);
        NetLink::Uninstall(&net_);
        bin_.Flush();
        Canvas::SetCurrent(previous_);
    }

    bool Deliver(SPacket* packet) {
        Event event(EventKind::NetworkData);
        event.packet.reset(packet);
        return map_->OnPacketEvent(&event);
    }
    bool Message(uint8_t kind, const char16_t* text) {
        auto* packet = new SMessagePacket();
        packet->kind = kind;
        packet->text = text;
        return Deliver(packet);
    }
    void Block(uint8_t release, uint8_t kind) {
        auto* packet = new SBlockClientPacket();
        packet->release = release;
        packet->block = kind;
        EXPECT_TRUE(Deliver(packet));
    }
    // The player standing at (20, 16) of map 1.
    UserObject* Enter() {
        SUserAppearancePacket look;
        look.objectId = 101;
        look.look.first = 1;
        look.last = 1;
        map_->OnUserAppearance(look);
        UserObject* user = UserObject::Instance();
        EnterMap(1, Tile(20, 16));
        user->SetViewOffset(9, 9);
        user->SetTile(20, 16, true);
        map_->CenterView(Tile(20, 16));
        UITrace::Take();
        return user;
    }

    SmallDepthCanvas canvas_;
    Canvas* previous_ = nullptr;
    NetServices net_;
    // The connection-lost question's string.
    LanguageMan strings_{1};
};

TEST_F(MapMessages, OnlyTheAlertKindsAreShownTheOthersGoOnToTheLog) {
    struct Case {
        uint8_t kind;
        bool handled;
        bool remembered;
        bool button;
    } cases[] = {
        {0, false, false, false},  {1, false, false, false}, {11, false, false, false},
        {200, false, false, false}, {8, true, false, true},   {16, true, false, true},
        {17, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind});
        EXPECT_EQ(Message(c.kind, u"Gates\tclose at dusk."), c.handled);
        const Trace trace = UITrace::Take();
        auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal());
        if (!c.handled) {
            EXPECT_TRUE(trace.empty());
            EXPECT_EQ(alert, nullptr);
            continue;
        }
        // Tabs are line breaks.
        EXPECT_EQ(trace, Trace{"alert TGates\rclose at dusk."});
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(map_->GetMessageAlert() == alert, c.remembered);
        // The text, and the button when there is one.
        EXPECT_EQ(alert->GetControlCount(), c.button ? 2 : 1);
        alert->Close();
    }
}

TEST_F(MapMessages, TheOneSecondAlertReplacesTheLastHidesTheLoadingDialogAndCloses) {
    LoadingDialog loading;
    loading.Show(true);
    ASSERT_TRUE(Message(17, u"first"));
    AlertPane* first = map_->GetMessageAlert();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(loading.IsShown());
    Advance(600);
    ASSERT_TRUE(Message(17, u"second"));
    AlertPane* second = map_->GetMessageAlert();
    ASSERT_NE(second, first);
    EXPECT_FALSE(first->IsRegistered());
    EXPECT_EQ(panes_.TopModal(), second);
    // The first one's timer went with it: the second lasts its own full second.
    Advance(999);
    EXPECT_TRUE(second->IsRegistered());
    // Closed, and deleted with the frame's flush.
    const PaneRef<AlertPane> held = second;
    Advance(1);
    EXPECT_FALSE(held && held->IsRegistered());
    EXPECT_EQ(map_->GetMessageAlert(), nullptr);
    EXPECT_EQ(UITrace::Take(), (Trace{"loading shown", "loading hidden", "alert Tfirst", "alert Tsecond"}));
}

// Alerts that wait for an answer come one at a time: three in a row show one after another as
// each is answered, a flood behind them keeps only the few that fit the queue, and the
// one-second alert still replaces only its own.
TEST_F(MapMessages, ServerAlertsShowOneAtATimeAndAFloodKeepsOnlyAFew) {
    const ServerAlerts& alerts = map_->GetServerAlerts();
    auto answer = [&] {
        AlertPane* shown = alerts.GetShown();
        if (!shown) return false;
        shown->OnCommand(1, 0);
        EXPECT_FALSE(shown->IsRegistered());
        return true;
    };
    ASSERT_TRUE(Message(8, u"one"));
    ASSERT_TRUE(Message(16, u"two"));
    ASSERT_TRUE(Message(8, u"three"));
    EXPECT_EQ(UITrace::Take(), Trace{"alert Tone"});
    EXPECT_EQ(panes_.TopModal(), alerts.GetShown());
    EXPECT_EQ(alerts.GetWaiting(), 2u);
    ASSERT_TRUE(answer());
    EXPECT_EQ(UITrace::Take(), Trace{"alert Ttwo"});

    testing::internal::CaptureStderr();
    for (int i = 0; i < 2000; ++i) {
        const std::u16string text = u"flood " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        ASSERT_TRUE(Message(i % 2 ? 8 : 16, text.c_str()));
    }
    EXPECT_EQ(alerts.GetWaiting(), ServerAlerts::kMaxWaiting);
    EXPECT_TRUE(UITrace::Take().empty());
    // The one-second alert is not held back, and leaves the others waiting as they were.
    ASSERT_TRUE(Message(17, u"a moment"));
    EXPECT_EQ(UITrace::Take(), Trace{"alert Ta moment"});
    Advance(MapPane::kMessageAlertMs);
    EXPECT_EQ(map_->GetMessageAlert(), nullptr);
    EXPECT_EQ(alerts.GetWaiting(), ServerAlerts::kMaxWaiting);

    Trace shown;
    while (answer())
        for (std::string& line : UITrace::Take()) shown.push_back(std::move(line));
    EXPECT_EQ(shown, (Trace{"alert Tthree", "alert Tflood a", "alert Tflood b"}));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log,
              "map screen: 3 server alerts wait already; more are dropped until they are answered\n"
              "map screen: 1998 server alerts were dropped\n");
    EXPECT_EQ(panes_.TopModal(), nullptr);

    // Once answered, the next alert shows at once.
    ASSERT_TRUE(Message(8, u"again"));
    EXPECT_EQ(UITrace::Take(), Trace{"alert Tagain"});
}

// A lost connection under the alert asks only once it has closed; a hand-over that failed
// under it ends the program then, as its own alert would have.
TEST_F(MapMessages, WhatWaitsForTheAlertHappensWhenItCloses) {
    Enter();
    ASSERT_TRUE(Message(17, u"The server restarts."));
    UITrace::Take();
    Event closed(EventKind::ServerClosed);
    panes_.HandleEvent(&closed);
    EXPECT_TRUE(map_->IsCloseDeferred());
    EXPECT_TRUE(UITrace::Take().empty());
    Advance(MapPane::kMessageAlertMs);
    EXPECT_FALSE(map_->IsCloseDeferred());
    EXPECT_EQ(UITrace::Take(), Trace{"alert S16"});
    dynamic_cast<AlertPane*>(panes_.TopModal())->Close();

    testsupport::IsolatedXdg xdg;
    Application app(nullptr, u"Zemko", u"Morvai");
    ASSERT_TRUE(Message(17, u"Moving you on."));
    auto* transfer = new STransferServerPacket();
    transfer->address = 0x0100007F;
    transfer->port = 1;
    EXPECT_TRUE(Deliver(transfer));
    EXPECT_TRUE(map_->IsQuitAfterAlert());
    EXPECT_FALSE(app.IsQuitting());
    Advance(MapPane::kMessageAlertMs);
    EXPECT_TRUE(app.IsQuitting());
}

TEST_F(MapMessages, BlocksHoldAndConfuseOnlyTheirKinds) {
    constexpr uint32_t kBoth = UserObject::kHeld | UserObject::kConfused;
    struct Case {
        uint8_t release, kind;
        uint32_t before, after;
        bool wandering;
    } cases[] = {
        {0, 5, 0, UserObject::kHeld, false},
        {1, 5, kBoth, UserObject::kConfused, false},
        {0, 6, 0, kBoth, true},
        {7, 6, kBoth, 0, false},
        {0, 7, 0, 0, false},
        {1, 7, kBoth, kBoth, false},
    };
    // Without a character nothing happens and nothing breaks.
    for (const Case& c : cases) Block(c.release, c.kind);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "release " << int{c.release} << " kind " << int{c.kind});
        UserObject* user = Enter();
        user->SetBlockFlags(c.before, true);
        const size_t timers = panes_.GetTimerCount();
        Block(c.release, c.kind);
        EXPECT_EQ(user->GetBlockFlags(), c.after);
        EXPECT_EQ(panes_.GetTimerCount(), timers + (c.wandering ? 1 : 0));
        map_->DisposeUser();
    }
}

// The confused character strays a tile at a time on its own, every quarter second, until the
// confusion is lifted; the server's hold of a walking character stops it.
TEST_F(MapMessages, TheConfusedPlayerWandersUntilLiftedAndAHoldStopsAWalk) {
    UserObject* user = Enter();
    KeepSentBytes();
    Block(0, 6);
    Advance(UserObject::kWanderMs - 1);
    EXPECT_TRUE(sent_.empty());
    Advance(1);
    EXPECT_TRUE(user->IsWalking());
    ASSERT_FALSE(sent_.empty());
    Block(1, 6);
    EXPECT_FALSE(user->IsWalking());
    EXPECT_EQ(user->GetBlockFlags(), 0u);
    for (int i = 0; i < 10; ++i) Advance(UserObject::kWanderMs);
    EXPECT_FALSE(user->IsWalking());

    map_->WalkToTile(Tile(24, 16), true);
    ASSERT_TRUE(user->IsWalking());
    Block(0, 5);
    EXPECT_FALSE(user->IsWalking());
    EXPECT_EQ(user->GetBlockFlags(), UserObject::kHeld);
}

}  // namespace
