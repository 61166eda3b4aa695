#include <gtest/gtest.h>

#include "app/Message.h"
#include "app/PaneManLink.h"
#include "platform/Text.h"
#include "tests/world/MapScreenFixture.h"
#include "tests/world/StubLiving.h"
#include "ui/dialogs/DialogPane.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "world/ChatLink.h"
#include "world/Direction.h"
#include "world/LivingObject.h"
#include "world/StaticObject.h"
#include "world/Status.h"
#include "world/TilePixels.h"
#include "world/TilePropMod.h"

namespace {

class ClockWatcher : public SubjectObserver {
public:
    void OnNotify(SubjectObserver*, Message* message) override {
        if (message->code == MapPane::kWorldClock) ++notices;
    }
    int notices = 0;
};

}  // namespace

TEST_F(MapScreen, TheClockRunsAGameDayInThreeHoursAndNotifiesOnlyChanges) {
    ClockWatcher watcher;
    map_->Attach(&watcher, MapPane::kWorldClock);
    for (int i = 0; i < 479; ++i) Advance(MapPane::kClockMs);
    EXPECT_EQ(map_->GetHour(), 7);
    EXPECT_EQ(map_->GetMinute(), 59);
    Advance(MapPane::kClockMs);
    EXPECT_EQ(map_->GetHour(), 8);
    EXPECT_EQ(map_->GetMinute(), 0);
    EXPECT_EQ(watcher.notices, 480);
    for (int i = 480; i < 24 * 60; ++i) Advance(MapPane::kClockMs);
    EXPECT_EQ(map_->GetHour(), 0);
    EXPECT_EQ(map_->GetMinute(), 0);
    // The server's hour with the values held tells nobody.
    const int before = watcher.notices;
    map_->SetGameTime(0, 0);
    EXPECT_EQ(watcher.notices, before);
    map_->SetGameTime(13, 5);
    EXPECT_EQ(watcher.notices, before + 1);
    map_->Detach(&watcher, MapPane::kWorldClock);
}

TEST_F(MapScreen, TheViewIsClippedToTheMapAndTestsPointsWithAMargin) {
    EXPECT_TRUE(map_->IsLoadingMap());
    EnterMap(1, Tile(2, 3));  // the corner: the view starts left of and above the map
    EXPECT_FALSE(map_->IsLoadingMap());
    EXPECT_EQ(map_->GetMapNumber(), 1);
    EXPECT_EQ(map_->GetMapWidth(), 40u);
    Rect view, clipped;
    map_->GetViewRect(view);
    map_->GetViewRectClipped(clipped);
    EXPECT_EQ(view, (Rect{(3 - 9 - 1) * 32, (2 - 9 - 1) * 48, (3 - 9 - 1) * 32 + 672, (2 - 9 - 1) * 48 + 912}));
    EXPECT_EQ(clipped, (Rect{0, 0, view.bottom, view.right}));
    EXPECT_TRUE(map_->IsInView(10, 10, 10));
    EXPECT_FALSE(map_->IsInView(9, 10, 10));
    // At the far corner the map's edge cuts the view.
    map_->PlaceView(Tile(39, 31), Tile(9, 9));
    map_->GetViewRectClipped(clipped);
    EXPECT_EQ(clipped.bottom, 32 * 32);
    EXPECT_EQ(clipped.right, 40 * 48);
}

TEST_F(MapScreen, TheSlideGlidesWithoutClampingAndAZeroDurationLeavesItStill) {
    EnterMap(1, Tile(20, 16));
    map_->StartViewSlide(3, 400);  // west: the world moves 48 pixels
    Point centre;
    map_->GetUserScreenPosition(centre);
    const Point origin = map_->GetViewOrigin();
    EXPECT_EQ(centre.x, origin.x + 456);
    now_ += 200;
    map_->UpdateViewSlide();
    EXPECT_EQ(map_->GetSlideOffset().x, -24);
    map_->GetUserScreenPosition(centre);
    EXPECT_EQ(centre.x, origin.x + 456 + 24);
    now_ += 300;
    map_->UpdateViewSlide();
    EXPECT_EQ(map_->GetSlideOffset().x, -60);
    map_->ScrollView(3);
    EXPECT_EQ(map_->GetSlideOffset().x, 0);
    EXPECT_EQ(map_->GetViewOrigin().x, origin.x - 48);

    map_->StartViewSlide(1, 0);
    now_ += 100;
    map_->UpdateViewSlide();
    EXPECT_EQ(map_->GetSlideOffset().x, 0);
    EXPECT_EQ(map_->GetSlideOffset().y, 0);
    // The zero vector leaves the offset alone.
    map_->ResetViewSlide();
    map_->UpdateViewSlide();
    EXPECT_EQ(map_->GetSlideOffset().x, 0);
}

// The view's slide asks for the frame that shows it moved: at once when the next frame does,
// otherwise for the frame tick at which it reaches its next pixel, and none before.
TEST_F(MapScreen, ASlidingViewAsksForTheFramesThatShowItMoved) {
    struct FrameRequests : PaneManLink {
        static bool Take() { return TakeFrameRequest(); }
    };
    EnterMap(1, Tile(20, 16));
    const struct {
        const char* what;
        uint32_t duration;
    } cases[] = {
        {"a pixel or more every frame", 400},
        {"a pixel every 62.5 ms", 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Advance(0);
        map_->StartViewSlide(3, c.duration);  // west: 48 pixels
        const uint32_t start = now_;
        uint32_t moved = panes_.GetNextFrameDue();
        while (static_cast<int32_t>(now_ - moved) > 0) moved += PaneMan::kFrameInterval;
        while (map_->SlideOffsetAt(moved - start) == Point{}) moved += PaneMan::kFrameInterval;
        FrameRequests::Take();
        map_->RequestViewFrame(nullptr);
        const bool atOnce = moved - now_ <= PaneMan::kFrameInterval;
        EXPECT_EQ(FrameRequests::Take(), atOnce);
        if (!atOnce) {
            // The loop sleeps until then (the map's own timers come later).
            ASSERT_TRUE(panes_.GetTimerCount() == 0 || static_cast<int32_t>(panes_.GetNextTimerDue() - moved) > 0);
            EXPECT_EQ(panes_.UntilDue(), moved - now_);
        }
        map_->ResetViewSlide();
    }
}

namespace {

class RecordingDialogs : public ChatLink {
public:
    RecordingDialogs() { Install(this); }
    void DestroyMessageScroll() override { ++destroyed; }
    int destroyed = 0;
};

}  // namespace

TEST_F(MapScreen, TargetEventsLeaveThePickTargetAlone) {
    panes_.SetPickTarget(map_.get(), 0);
    EXPECT_FALSE(map_->OnTargetEvent(nullptr));
    EXPECT_EQ(panes_.GetPickTargetPane(), map_.get());
    panes_.SetPickTarget(nullptr, -1);
}

TEST_F(MapScreen, ViewModesPlaceThePaneAndRememberTheShownDialogs) {
    // Without the dialogs layer the link does nothing.
    ChatLink::Get().DestroyMessageScroll();
    RecordingDialogs dialogs;
    map_->SetViewMode(2);
    EXPECT_EQ(dialogs.destroyed, 1);
    EXPECT_EQ(map_->GetShownDialogs().size(), static_cast<size_t>(MapPane::kDialogKinds));
    EXPECT_EQ(map_->GetRect(), (Rect{0, 0, 672, 912}));
    map_->SetViewMode(1);
    EXPECT_EQ(map_->GetShownDialogs().size(), static_cast<size_t>(MapPane::kDialogKinds));
    EXPECT_EQ(map_->GetOrigin().x, -152);
    EXPECT_EQ(map_->GetOrigin().y, -96);
    EXPECT_EQ(map_->GetRect(), (Rect{96, 240, 528, 672}));
    map_->SetViewMode(0);
    EXPECT_EQ(dialogs.destroyed, 1);
    EXPECT_TRUE(map_->GetShownDialogs().empty());
    EXPECT_EQ(map_->GetOrigin().x, -56);
    EXPECT_EQ(map_->GetOrigin().y, -36);
}

TEST_F(MapScreen, ScrollingSpawnsEachEnteringEntryOnceAndDropsWhatLeaves) {
    EnterMap(1, Tile(20, 16));
    const MapData& data = *map_->GetMap();
    // Every entry of the table that is not a piece of the ground and reaches into the view.
    auto expected = [&] {
        Rect view;
        map_->GetViewRectClipped(view);
        size_t n = 0;
        for (uint32_t i = 0; i < data.GetStaticCount(); ++i) {
            uint8_t kind = 0;
            uint16_t number = 0;
            int16_t x = 0, y = 0;
            data.GetStatic(i, &kind, &number, &x, &y);
            if (kind == 0 && StaticObjImageLib::Instance()->GetStillLayer(number) == 0) continue;
            StaticObject probe(kind, number, x, y);
            if (!probe.IsOutside(view)) ++n;
            probe.Dispose();
        }
        return n;
    };
    EXPECT_EQ(Registered(), expected());
    EXPECT_GT(Registered(), 0u);
    for (int direction = 0; direction < 8; ++direction)
        for (int step = 0; step < 6; ++step) {
            map_->ScrollView(direction);
            ASSERT_EQ(Registered(), expected()) << direction << " " << step;
        }
    // Far away in the east only the far banner's column stays.
    map_->PlaceView(Tile(38, 30), Tile(9, 9));
    EXPECT_EQ(Registered(), expected());
}

TEST_F(MapScreen, RequestsAreThrottledAcrossTheTickCountersWrap) {
    ticks_ = 0xFFFFF000u;
    map_->RequestObject(7);
    map_->RequestObject(7);
    map_->RequestObject(8);
    EXPECT_EQ(requested_, (std::vector<uint32_t>{7, 8}));
    ticks_ += 5000;  // past the wrap
    map_->RequestObject(7);
    EXPECT_EQ(requested_.size(), 2u);
    ticks_ += 1;
    map_->RequestObject(7);
    EXPECT_EQ(requested_, (std::vector<uint32_t>{7, 8, 7}));
    // 8 is past its wait too: only the fresh request is kept, so unanswered ids never pile up.
    EXPECT_EQ(map_->GetRequestCount(), 1u);
}

namespace {

// A living object standing on a tile, for the occupation rule.
class Standing : public StubLiving {
public:
    Standing(uint32_t id, int x, int y) : StubLiving(0, id, u"", x, y) { layer_ = 0; }
};

}  // namespace

TEST_F(MapScreen, TheViewWithoutDialogsRemembersWhichWereShownAndHidesThem) {
    SkinMan skins(platform::FromUtf8((WorldServices::ProgramFolder() / "Skins" / "Default.skn").string()), u"");
    const int32_t kinds[] = {0, 11, 27};
    std::vector<std::unique_ptr<ModelessDialogPane>> dialogs;
    for (int32_t kind : kinds) {
        const int32_t index = skins.GetDialogEntry(kind).holder;
        if (!skins.GetHolder(index)) {
            Holder* holder = skins.CreateHolder(index, 0);
            const Rect screen{0, 0, 600, 800};
            holder->Register(&screen, nullptr, nullptr, 2);
        }
        dialogs.push_back(std::make_unique<ModelessDialogPane>());
        skins.BuildDialog(kind, dialogs.back().get(), nullptr, nullptr);
    }
    skins.ShowDialog(0, true);
    skins.ShowDialog(11, false);
    skins.ShowDialog(27, true);
    map_->SetViewMode(2);
    std::vector<uint32_t> shown(MapPane::kDialogKinds, 0);
    shown[0] = shown[27] = 1;
    EXPECT_EQ(map_->GetShownDialogs(), shown);
    for (int32_t kind : kinds) EXPECT_FALSE(skins.IsDialogVisible(kind)) << kind;
    map_->SetViewMode(1);
    EXPECT_EQ(map_->GetShownDialogs(), shown);
    map_->SetViewMode(0);
    EXPECT_TRUE(map_->GetShownDialogs().empty());
    for (int32_t kind : kinds) skins.DetachDialog(kind, false);
    skins.CloseAllHolders();
    bin_.Flush();
}

TEST_F(MapScreen, RemovingAnObjectClearsTheLocatorAndTheTargetThatNamedIt) {
    EnterMap(1, Tile(20, 16));
    const size_t own = Registered();
    auto* hovered = new Standing(41, 21, 16);
    auto* target = new Standing(42, 22, 16);
    auto* far = new Standing(43, 39, 31);
    for (GameObject* o : {static_cast<GameObject*>(hovered), static_cast<GameObject*>(target), static_cast<GameObject*>(far)})
        map_->AddObject(o);
    Locator pointing;
    pointing.SetObject(hovered);
    map_->SetLocator(&pointing);
    map_->SetTarget(42);
    map_->RemoveObject(hovered);
    EXPECT_EQ(map_->GetLocator().kind, Locator::Nothing);
    EXPECT_EQ(map_->GetTargetID(), 42u);
    map_->RemoveObjectByID(42);
    EXPECT_EQ(map_->GetTargetID(), 0u);
    EXPECT_EQ(map_->GetObjects()->FindByID(42), nullptr);
    // Out of the view's tiles: removed; the bin deletes them at the next frame.
    EXPECT_TRUE(map_->RemoveIfOutOfView(far));
    EXPECT_EQ(Registered(), own);
}

TEST_F(MapScreen, StepsFollowTheFourRulesInOrderAndNeverLeaveTheMap) {
    EnterMap(1, Tile(20, 16));
    Status status(u"me");
    TileCell props;
    map_->GetTileProps(-1, 5, props);
    EXPECT_EQ(props.flags, MapData::kBlocked);
    map_->GetTileProps(40, 5, props);
    EXPECT_EQ(props.flags, MapData::kBlocked);

    // (2, 2) is water; (1, 1) grass; the house wall at (31, 3).
    struct Case {
        Point from, to;
        bool free;
        bool allowed;
    } cases[] = {
        {Tile(1, 1), Tile(2, 1), false, true},    // open ground
        {Tile(1, 1), Tile(2, 2), false, false},   // into water
        {Tile(1, 1), Tile(2, 2), true, true},     // free movement ignores tiles
        {Tile(0, 0), Tile(0, -1), false, false},  // off the map
        {Tile(0, 0), Tile(-1, 0), false, false},
    };
    for (const Case& c : cases) {
        status.freeMovement = c.free ? 1 : 0;
        EXPECT_EQ(map_->CanMoveTo(c.from, c.to), c.allowed) << c.to.x << "," << c.to.y << " free " << c.free;
    }
    status.freeMovement = 0;
    // An overlay block on an open tile.
    const uint32_t bit = MapData::kBlocked;
    map_->GetTileOverlay()->SetBits(21, 16, &bit);
    EXPECT_FALSE(map_->CanMoveTo(Tile(20, 16), Tile(21, 16)));
    map_->GetTileOverlay()->ClearBits(21, 16, bit);
    EXPECT_TRUE(map_->CanMoveTo(Tile(20, 16), Tile(21, 16)));
    // Someone standing there comes first, even with free movement.
    Standing other(99, 21, 16);
    map_->AddObject(&other);
    status.freeMovement = 1;
    EXPECT_FALSE(map_->CanMoveTo(Tile(20, 16), Tile(21, 16)));
    EXPECT_TRUE(map_->IsTileOccupied(Tile(21, 16)));
    map_->GetObjects()->Remove(&other);
}

TEST_F(MapScreen, LinesStopAtBlockingTilesAndAtTheMapsEdge) {
    map_->LoadMap(2, u"cave");  // walls all round and a spur at rows 10-11, columns 1-5
    EXPECT_TRUE(map_->IsLineClear(Tile(0, 1), Tile(0, 1)) == false);  // a wall tile itself
    EXPECT_TRUE(map_->IsLineClear(Tile(3, 3), Tile(7, 4)));
    // A shallow line visits rows trunc(x / 4 + c + 0.0001): (2..5, 9) then (6, 10), passing the
    // spur's corner at (5, 10) without touching it; shifted one column, its end is the spur.
    EXPECT_TRUE(map_->IsLineClear(Tile(2, 9), Tile(6, 10)));
    EXPECT_TRUE(map_->IsLineClear(Tile(6, 10), Tile(2, 9)));
    EXPECT_FALSE(map_->IsLineClear(Tile(1, 9), Tile(5, 10)));
    EXPECT_TRUE(map_->IsLineClear(Tile(3, 3), Tile(3, 9)));     // vertical, open
    EXPECT_FALSE(map_->IsLineClear(Tile(3, 3), Tile(3, 12)));   // vertical through the spur
    EXPECT_FALSE(map_->IsLineClear(Tile(2, 8), Tile(4, 13)));   // steep through the spur
    EXPECT_FALSE(map_->IsLineClear(Tile(3, 8), Tile(3, 10)));   // the spur at an end
    EXPECT_FALSE(map_->IsLineClear(Tile(20, 20), Tile(40, 20)));  // out of the map
    EXPECT_FALSE(map_->IsLineClear(Tile(20, 20), Tile(20, -3)));
}
