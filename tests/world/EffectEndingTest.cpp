// Every way out of the world with 300 effects in flight: running with their objects shown, ended
// and waiting in the bin, and started in the frame of the way out. Each runner ends exactly once
// and leaves nothing behind: no timer, no object in the map screen's registry, and (under the
// sanitizers) nothing deleted twice, touched after it went, or never deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "dialogs/GameAssembly.h"
#include "frontend/FrontEndRoad.h"
#include "frontend/MainMenuPane.h"
#include "net/NetServices.h"
#include "net/Socket.h"
#include "net/packets/SBrowserPacket.h"
#include "net/packets/SDamageEffectPacket.h"
#include "net/packets/SEffectPacket.h"
#include "net/packets/SMapCRCPacket.h"
#include "net/packets/STransferServerPacket.h"
#include "tests/support/SilentListener.h"
#include "tests/world/MapScreenFixture.h"
#include "tools/worldgen/lib/EffectContent.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/AlertPane.h"
#include "world/EffectDesc.h"
#include "world/EffectObject.h"
#include "world/EffectPool.h"
#include "world/UserObject.h"

namespace effectendingtest {

namespace {

using Log = std::vector<std::string>;

constexpr uint32_t kMonster = 501;
constexpr uint32_t kOtherMonster = 502;
constexpr uint32_t kWalker = 601;
constexpr uint32_t kItem = 701;
constexpr size_t kInFlight = 300;

uint32_t Packed(uint16_t x, uint16_t y) { return static_cast<uint32_t>(x) << 16 | y; }

size_t LinesStarting(const Log& trace, const std::string& prefix) {
    return static_cast<size_t>(
        std::count_if(trace.begin(), trace.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

class EffectEnding : public MapScreen {
protected:
    EffectEnding() {
        ForgetEffectDescs();
        NetLink::Install(&net_);
        GameLink::Install(&assembly_);
        SetFrontStepHook([](const FrontStepArgs&) { return true; });
        MapPane::SetPause([](uint32_t) {});
        UITrace::Enable(true);
    }
    ~EffectEnding() override {
        while (auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal())) alert->Close();
        map_.reset();
        bin_.Flush();
        delete UserProfile::Instance();
        UITrace::Enable(false);
        MapPane::SetPause(nullptr);
        SetFrontStepHook(nullptr);
        GameLink::Uninstall(&assembly_);
        NetLink::Uninstall(&net_);
        ForgetEffectDescs();
    }

    // Map 1 with the player, two monsters, an item and another character; the profile the
    // leaving saves.
    void Enter() {
        if (!map_) map_ = std::make_unique<MapPane>(0x0100007F, 7000);
        new UserProfile(u"in/memory");
        EnterMap(1, Tile(20, 16));
        map_->AddObject(new UserObject(HumanLook{}, 2, 101));
        PlaceFight(kMonster, kOtherMonster, kItem, kWalker);
    }

    // One of four kinds of effect message: a loop on a monster, a loop at a place, a hit that
    // damage waits for, a projectile between two characters.
    void Send(size_t i) {
        SEffectPacket effect;
        switch (i % 4) {
        case 0:
            effect.first.Set(kMonster, false);
            effect.effect = worldgen::kFountainEffect;
            map_->OnEffect(effect);
            return;
        case 1:
            effect.first.Set(Packed(static_cast<uint16_t>(17 + i % 7), 16), true);
            effect.flags = SEffectPacket::kFirstPlace;
            effect.effect = worldgen::kChimneyEffect;
            map_->OnEffect(effect);
            return;
        case 2: {
            // Deleting itself unless the target keeps it for the hit.
            auto* damage = new SDamageEffectPacket();
            damage->first.Set(kWalker, false);
            damage->second.Set(kOtherMonster, false);
            damage->motion = 1;
            damage->effect = worldgen::kHitSparkEffect;
            damage->speed = 100;
            damage->flags = 0x03;
            damage->life = 50;
            damage->detail6 = 7;
            map_->OnDamage(*damage);
            if (damage->IsAutoDelete()) delete damage;
            return;
        }
        default:
            effect.first.Set(kWalker, false);
            effect.second.Set(kMonster, false);
            effect.effect = worldgen::kProjectileEffect;
            map_->OnEffect(effect);
            return;
        }
    }
    // Half the messages run for a while (and many end, the bound reached); the other half come
    // in the frame of the way out.
    void PutInFlight() {
        for (size_t i = 0; i < kInFlight / 2; ++i) Send(i);
        for (int frame = 0; frame < 30; ++frame) Advance(20);
        for (size_t i = kInFlight / 2; i < kInFlight; ++i) Send(i);
    }
    size_t EffectObjects() { return All<EffectObject>().size(); }
    void Released() { static_cast<void>(map_.release()); }
    // The program ending in the world (a signal, the map check's refusal, the exit offer's answer)
    // as the client's shutdown does it: a flush, the game's pieces deleted, the map screen among
    // them through the bin, and the flushes that follow.
    void EndProgram() {
        bin_.Flush();
        MainMenuPane::ExitGame();
        Released();
        for (int i = 0; i < 3; ++i) bin_.Flush();
    }
    // The next frames after leaving for the menu, each with its flush.
    void NextFrames() {
        Released();
        for (int i = 0; i < 3; ++i) {
            Advance(20);
            bin_.Flush();
        }
    }

    NetServices net_;
    GameAssembly assembly_;
    LanguageMan strings_{1};
};

TEST_F(EffectEnding, EveryWayOutEndsEachRunnerOnceAndLeavesNothing) {
    struct Case {
        const char* what;
        std::function<void()> out;
    };
    const Case cases[] = {
        {"Alt+F4",
         [this] {
             Event close(EventKind::CloseRequest);
             EXPECT_TRUE(panes_.Route(&close));
             NextFrames();
         }},
        {"leaving for the menu after a lost connection",
         [this] {
             map_->LeaveGame(false);
             NextFrames();
         }},
        {"the exit offer answered",
         [this] {
             SBrowserPacket offer;
             offer.subType = 1;
             offer.first = u"https://example.org/";
             offer.second = u"Thank you for playing.";
             map_->OnBrowser(offer);
             auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal());
             ASSERT_NE(alert, nullptr);
             // The second button: no page, the program ends.
             alert->OnCommand(2, 0);
             EndProgram();
         }},
        {"the map check refused",
         [this] {
             SMapCRCPacket refused;
             refused.subType = SMapCRCPacket::kMismatch;
             map_->OnMapCRC(refused);
             EndProgram();
         }},
        {"a quit signal", [this] { EndProgram(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UITrace::Take();
        Enter();
        PutInFlight();
        ASSERT_GT(EffectObjects(), 0u);
        ASSERT_GT(map_->GetEffectPool().GetRunnerCount(), EffectPool::kMaxRunners);
        PaneRef<MapPane> map = map_.get();

        c.out();

        EXPECT_FALSE(map);
        EXPECT_EQ(MapPane::Instance(), nullptr);
        EXPECT_EQ(panes_.GetTimerCount(), 0u);
        const Log trace = UITrace::Take();
        // The map's fountain as well as the messages' runners.
        EXPECT_GT(LinesStarting(trace, "effect started "), kInFlight / 2);
        EXPECT_EQ(LinesStarting(trace, "effect ended "), LinesStarting(trace, "effect started "));
    }
}

// The hand-over empties the world: every runner ends with it, and the new server's placement
// starts the map's own effects once, not beside the old ones.
TEST_F(EffectEnding, AHandOverEndsEveryRunnerAndTheMapsEffectsStartOnce) {
    Socket::Timing timing;
    timing.pauseAfterConnectMs = 0;
    Socket::SetTiming(timing);
    testsupport::SilentListener server;
    Socket socket;
    socket.Start();
    UITrace::Take();
    Enter();
    PutInFlight();
    ASSERT_GT(EffectObjects(), 0u);

    auto* transfer = new STransferServerPacket();
    transfer->address = 0x0100007F;
    transfer->port = server.Port();
    transfer->ticket = {1, 2, 3};
    Event event(EventKind::NetworkData);
    event.packet.reset(transfer);
    EXPECT_TRUE(map_->OnPacketEvent(&event));
    ASSERT_TRUE(map_->IsTransferring());
    EXPECT_EQ(map_->GetEffectPool().GetRunnerCount(), 0u);
    EXPECT_EQ(Registered(), 0u);
    for (int i = 0; i < 3; ++i) Advance(20);
    Log trace = UITrace::Take();
    EXPECT_EQ(LinesStarting(trace, "effect ended "), LinesStarting(trace, "effect started "));

    map_->AddObject(new UserObject(HumanLook{}, 2, 101));
    map_->SetUserPosition(Tile(20, 16), Tile(9, 9));
    trace = UITrace::Take();
    EXPECT_EQ(LinesStarting(trace, "effect started "), 1u) << testing::PrintToString(trace);
    EXPECT_EQ(map_->GetEffectPool().GetRunnerCount(), 1u);
    Socket::SetTiming(Socket::Timing{});
}

}  // namespace

}  // namespace effectendingtest
