// What the map screen offers the dialogs and scripts: target picking, the protector's command on
// the target, a fresh ground cache with the server asked again, the map's name and banner, the
// marked cells and the mini-map switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/HumanLook.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/core/Cursor.h"
#include "world/InfoLink.h"
#include "world/UserObject.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ProtectorDialog final : public InfoLink {
public:
    ProtectorDialog() { Install(this); }
    bool IsProtectorVisible() const override { return visible; }
    uint32_t GetProtectorID() const override { return id; }
    bool visible = true;
    uint32_t id = 0;
};

class MapServices : public MapScreen {
protected:
    MapServices() { KeepSentBytes(); }
};

TEST_F(MapServices, TargetPickingTakesItsModeFromTheArgumentKind) {
    struct Case {
        uint8_t kind;
        int32_t mode;
    };
    // Kinds without a picking kind store the slot and keep the mode of before (here 1).
    const Case cases[] = {{2, 1}, {9, 2}, {8, 3}, {5, 1}, {0, 1}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        map_->CancelTargeting();
        map_->BeginItemTargeting(7, 2);
        map_->BeginActionTargeting(12, c.kind);
        EXPECT_EQ(map_->GetTargetingMode(), c.mode);
        EXPECT_EQ(map_->GetTargetingActionSlot(), 12);
        EXPECT_EQ(map_->GetTargetingItemSlot(), 7);

        map_->CancelTargeting();
        map_->BeginActionTargeting(3, 2);
        map_->BeginItemTargeting(40, c.kind);
        EXPECT_EQ(map_->GetTargetingMode(), c.mode);
        EXPECT_EQ(map_->GetTargetingItemSlot(), 40);
        EXPECT_EQ(map_->GetTargetingActionSlot(), 3);
    }
    map_->CancelTargeting();
    EXPECT_EQ(map_->GetTargetingMode(), 0);
    EXPECT_EQ(map_->GetTargetingActionSlot(), -1);
    EXPECT_EQ(map_->GetTargetingItemSlot(), -1);
}

TEST_F(MapServices, TheProtectorPicksItsTargetOnlyOnAPlacedUnheldPlayer) {
    Cursor cursor;
    map_->SetTargetingMode(1);
    // A map still loading: no picking, and the earlier mode is gone.
    map_->BeginProtectorTargeting();
    EXPECT_EQ(map_->GetTargetingMode(), 0);
    EXPECT_EQ(cursor.GetState(), 0);

    EnterMap(1, Tile(20, 16));
    UserObject player(HumanLook{}, 2, 101);
    player.SetBlockFlags(UserObject::kConfused, true);
    map_->BeginProtectorTargeting();
    EXPECT_EQ(map_->GetTargetingMode(), 0);
    player.SetBlockFlags(0, false);
    map_->BeginProtectorTargeting();
    EXPECT_EQ(map_->GetTargetingMode(), 4);
    EXPECT_EQ(cursor.GetState(), MapPane::kProtectorCursor);
}

TEST_F(MapServices, TheProtectorIsSentOnlyAtAnotherObject) {
    ProtectorDialog dialog;
    UserObject player(HumanLook{}, 2, 101);
    struct Case {
        bool visible;
        uint32_t protector, target;
        bool sent;
    };
    const Case cases[] = {{true, 500, 900, true},  {false, 500, 900, false}, {true, 0, 900, false},
                          {true, 500, 0, false},   {true, 500, 500, false},  {true, 500, 101, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.visible) + " " + std::to_string(c.protector) + " " + std::to_string(c.target));
        sent_.clear();
        dialog.visible = c.visible;
        dialog.id = c.protector;
        map_->SetTarget(c.target);
        map_->ProtectorCommandOnTarget();
        // Sub-type 3, the protector, the target.
        const Bytes order{113, 3, 0, 0, 0x01, 0xF4, 0, 0, 0x03, 0x84};
        EXPECT_EQ(sent_, c.sent ? std::vector<Bytes>{order} : std::vector<Bytes>{});
    }
}

TEST_F(MapServices, RefreshViewRebuildsTheGroundWhereThePlayerStandsAndAsksTheServer) {
    EnterMap(1, Tile(20, 16), Tile(8, 9));
    UserObject player(HumanLook{}, 2, 101);
    player.SetViewOffset(8, 9);
    // The player stands five columns further on than the view was placed for.
    player.SetTile(25, 16, true);
    const MapStaticImage* before = map_->GetGroundCache();
    ASSERT_EQ(before->GetOrigin(), Tile(11, 6));
    map_->RefreshView();
    ASSERT_NE(map_->GetGroundCache(), nullptr);
    EXPECT_EQ(map_->GetGroundCache()->GetOrigin(), Tile(16, 6));
    EXPECT_EQ(map_->GetViewOrigin(), Tile(11 * 48, 6 * 32));
    EXPECT_EQ(sent_, std::vector<Bytes>{Bytes{56}});
}

TEST_F(MapServices, TheMapsNameItsMarkedCellsAndTheMiniMapSwitch) {
    char16_t name[256];
    std::fill(std::begin(name), std::end(name), u'x');
    map_->GetMapName(name);
    EXPECT_EQ(std::u16string(name), u"");
    EXPECT_FALSE(map_->IsMarkedCell(27, 13));

    EnterMap(1, Tile(20, 16));
    map_->GetMapName(name);
    EXPECT_EQ(std::u16string(name), u"map");
    // The marked square of the market, its edge, and cells outside the map.
    struct Case {
        int32_t x, y;
        bool marked;
    };
    for (const Case& c : {Case{26, 12, true}, Case{28, 14, true}, Case{25, 12, false}, Case{28, 15, false},
                          Case{-1, 12, false}, Case{40, 12, false}, Case{27, -5, false}, Case{27, 32, false}})
        EXPECT_EQ(map_->IsMarkedCell(c.x, c.y), c.marked) << c.x << ", " << c.y;

    EXPECT_EQ(map_->ToggleMiniMap(), 1);
    EXPECT_TRUE(map_->IsMiniMapShown());
    EXPECT_EQ(map_->ToggleMiniMap(), 0);
    EXPECT_FALSE(map_->IsMiniMapShown());
}

TEST_F(MapServices, ANewMapNameBannerClosesTheOneBefore) {
    const Rect screen{0, 0, 600, 800};
    auto* first = new Pane();
    auto* second = new Pane();
    first->Register(&screen, nullptr, nullptr, 2);
    second->Register(&screen, nullptr, nullptr, 2);
    map_->SetMapNameDialog(first);
    map_->SetMapNameDialog(first);
    EXPECT_TRUE(first->IsRegistered());
    map_->SetMapNameDialog(second);
    EXPECT_FALSE(first->IsRegistered());
    EXPECT_TRUE(second->IsRegistered());
    // The first one's going, later, forgets nothing of the second.
    map_->ClearMapNameDialog(first);
    bin_.Flush();
    EXPECT_EQ(map_->GetMapNameDialog(), second);
    map_->ClearMapNameDialog(second);
    EXPECT_EQ(map_->GetMapNameDialog(), nullptr);
    delete second;
}

// The dialogs layer may delete the banner without telling the map screen: it is forgotten, and
// the next one closes nothing it no longer has.
TEST_F(MapServices, ABannerDeletedByItsOwnerIsForgotten) {
    const Rect screen{0, 0, 600, 800};
    auto* gone = new Pane();
    gone->Register(&screen, nullptr, nullptr, 2);
    map_->SetMapNameDialog(gone);
    delete gone;
    EXPECT_EQ(map_->GetMapNameDialog(), nullptr);
    auto* next = new Pane();
    next->Register(&screen, nullptr, nullptr, 2);
    map_->SetMapNameDialog(next);
    EXPECT_TRUE(next->IsRegistered());
    EXPECT_EQ(map_->GetMapNameDialog(), next);
    map_->SetMapNameDialog(nullptr);
    EXPECT_FALSE(next->IsRegistered()) << "leaving the world closes the banner";
    bin_.Flush();
    EXPECT_EQ(map_->GetMapNameDialog(), nullptr);
}

}  // namespace
