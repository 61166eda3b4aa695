// The click-to-move search: its open list's fixed exchanges, and paths over the view of map 1
// (open ground around the spawn) with walls, living objects and goals out of reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/MapScreenFixture.h"
#include "tests/world/StubLiving.h"
#include "world/PathGrid.h"
#include "world/PathOpenList.h"
#include "world/TilePropMod.h"
#include "world/UserObject.h"

namespace {

// Pushes entries named by their column with the given g + h (as g), then pops them all.
std::vector<int32_t> PopOrder(const std::vector<int32_t>& costs) {
    PathOpenList list;
    for (size_t i = 0; i < costs.size(); ++i) EXPECT_TRUE(list.Push({costs[i], 0, Point{0, static_cast<int32_t>(i)}}));
    std::vector<int32_t> order;
    PathOpenList::Entry e;
    while (list.Pop(&e)) order.push_back(e.tile.x);
    return order;
}

}  // namespace

TEST(PathOpenList, EqualCostsComeOutByTheFixedExchanges) {
    struct Case {
        const char* what;
        std::vector<int32_t> costs;
        std::vector<int32_t> order;
    } cases[] = {
        // Popping A leaves [_, B, C, D] with E aside: the hole takes C (the right child on equal
        // costs) and E fills C's place without rising past an equal parent.
        {"all equal", {10, 10, 10, 10, 10}, {0, 2, 4, 1, 3}},
        // The cheap last entry rises to the top on its push; later the set-aside B (20) rises
        // over D (30), and of the equal B and C the right child C comes out first.
        {"a set-aside entry rises", {10, 20, 20, 30, 5}, {4, 0, 2, 1, 3}},
        {"ascending", {1, 2, 3, 4}, {0, 1, 2, 3}},
        {"descending", {4, 3, 2, 1}, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(PopOrder(c.costs), c.order) << c.what;
}

TEST(PathOpenList, OnlyTheSumOfCostAndEstimateCounts) {
    PathOpenList list;
    list.Push({100, 5, Point{0, 1}});
    list.Push({5, 100, Point{0, 2}});
    list.Push({50, 50, Point{0, 3}});
    list.Push({0, 104, Point{0, 4}});
    PathOpenList::Entry e;
    std::vector<int32_t> order;
    while (list.Pop(&e)) order.push_back(e.tile.x);
    // 100, 104, then the two of 105: neither the cost nor the estimate alone would give this.
    EXPECT_EQ(order, (std::vector<int32_t>{3, 4, 2, 1}));
    EXPECT_FALSE(list.Pop(&e));
}

TEST(PathOpenList, RefusesMoreThanTheGrid) {
    PathOpenList list;
    for (int32_t i = 0; i < PathOpenList::kCapacity; ++i) ASSERT_TRUE(list.Push({i, 0, Point{}}));
    EXPECT_FALSE(list.Push({0, 0, Point{}}));
    EXPECT_EQ(list.Size(), PathOpenList::kCapacity);
}

class PathSearch : public MapScreen {
protected:
    // The player on the spawn (20, 16) with the view's corner at (10, 6): tiles 10..28 x 6..26.
    PathSearch() {
        EnterMap(1, Tile(20, 16));
        auto* user = new UserObject(HumanLook{}, 2, 101);
        user->SetTile(20, 16, true);
        map_->AddObject(user);
    }

public:
    void Block(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Point except = Tile(-1, -1)) {
        const uint32_t blocked = MapData::kBlocked;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                if (Tile(x, y) != except) map_->GetTileOverlay()->SetBits(x, y, &blocked);
    }
    void PutLiving(int32_t x, int32_t y) {
        auto* other = new StubLiving(1, 30, u"", x, y);
        other->PutInLayer(0);
        map_->AddObject(other);
    }
};

TEST_F(PathSearch, PathsOverTheView) {
    const Point start = Tile(20, 16);
    using Tiles = std::vector<Point>;
    struct Case {
        const char* what;
        std::function<void(PathSearch*)> setUp;
        Point goal;
        bool nearest;
        bool found;
        Tiles path;
    } cases[] = {
        {"start is the goal", nullptr, start, false, true, {start}},
        // The diagonal entry (104) comes out before any two-step route (201 and more).
        {"one tile north-east", nullptr, Tile(21, 15), false, true, {Tile(21, 15), start}},
        {"straight east", nullptr, Tile(23, 16), false, true, {Tile(23, 16), Tile(22, 16), Tile(21, 16), start}},
        // East (f 103) is expanded before north-east (105) and reaches the goal first.
        {"a knight's move", nullptr, Tile(22, 15), false, true, {Tile(22, 15), Tile(21, 16), start}},
        {"to the view's far corner", nullptr, Tile(10, 26), false, true,
         {Tile(10, 26), Tile(11, 25), Tile(12, 24), Tile(13, 23), Tile(14, 22), Tile(15, 21), Tile(16, 20),
          Tile(17, 19), Tile(18, 18), Tile(19, 17), start}},
        // Round the top of the wall: north comes before south.
        {"a wall", [](PathSearch* t) { t->Block(22, 13, 22, 19); }, Tile(24, 16), false, true,
         {Tile(24, 16), Tile(23, 15), Tile(23, 14), Tile(23, 13), Tile(22, 12), Tile(21, 13), Tile(21, 14),
          Tile(21, 15), start}},
        // Into the cup and out round its bottom: the first path the ordering finds, not the
        // shortest one.
        {"a cup open towards the start",
         [](PathSearch* t) {
             t->Block(23, 13, 23, 19);
             t->Block(21, 13, 23, 13);
             t->Block(21, 19, 23, 19);
         },
         Tile(25, 16), false, true,
         {Tile(25, 16), Tile(24, 17), Tile(24, 18), Tile(24, 19), Tile(23, 20), Tile(22, 20), Tile(21, 20),
          Tile(20, 19), Tile(21, 18), Tile(21, 17), start}},
        {"a goal under a living object", [](PathSearch* t) { t->PutLiving(24, 16); }, Tile(24, 16), false, false, {}},
        {"a goal under a living object, nearest", [](PathSearch* t) { t->PutLiving(24, 16); }, Tile(24, 16), true,
         true, {Tile(23, 16), Tile(22, 16), Tile(21, 16), start}},
        {"a goal walled in", [](PathSearch* t) { t->Block(23, 15, 25, 17, Tile(24, 16)); }, Tile(24, 16), false, false,
         {}},
        {"a goal walled in, nearest", [](PathSearch* t) { t->Block(23, 15, 25, 17, Tile(24, 16)); }, Tile(24, 16),
         true, true, {Tile(22, 16), Tile(21, 16), start}},
        {"an enclosed start, nearest", [](PathSearch* t) { t->Block(19, 15, 21, 17, Tile(20, 16)); }, Tile(24, 16),
         true, false, {}},
        {"a goal outside the view, nearest", nullptr, Tile(30, 16), true, false, {}},
        {"a goal beyond the view's last row", nullptr, Tile(20, 27), true, false, {}},
    };
    for (const Case& c : cases) {
        map_->GetTileOverlay()->SetOrigin(10, 6);
        if (c.setUp) c.setUp(this);
        Tiles path{Tile(1, 1)};
        EXPECT_EQ(map_->FindPath(start, start, c.goal, c.nearest, &path), c.found) << c.what;
        EXPECT_EQ(path, c.path) << c.what;
        EXPECT_EQ(map_->FindPath(start, start, c.goal, c.nearest, nullptr), c.found) << c.what << ", no list";
        // Living objects of one case leave before the next.
        if (GameObject* living = nullptr; map_->GetObjects()->FindAtTile(Tile(24, 16), &living))
            map_->RemoveObject(living);
    }
}

TEST_F(PathSearch, AReferenceBesideThePlayerMovesTheGrid) {
    // Three tiles east of the player the grid covers columns 13..31: column 30 is in reach.
    std::vector<Point> path;
    ASSERT_TRUE(map_->FindPath(Tile(23, 16), Tile(20, 16), Tile(30, 16), false, &path));
    ASSERT_EQ(path.size(), 11u);
    EXPECT_EQ(path.front(), Tile(30, 16));
    EXPECT_EQ(path.back(), Tile(20, 16));
    EXPECT_FALSE(map_->FindPath(Tile(20, 16), Tile(20, 16), Tile(30, 16), false, &path));
    EXPECT_TRUE(path.empty());
}

TEST_F(PathSearch, NothingOutsideTheMap) {
    // The view's corner west of the map: its clipped part alone is searched.
    map_->SetUserPosition(Tile(3, 16), Tile(9, 9));
    UserObject::Instance()->SetTile(3, 16, true);
    std::vector<Point> path;
    EXPECT_FALSE(map_->FindPath(Tile(3, 16), Tile(3, 16), Tile(-1, 16), true, &path));
    ASSERT_TRUE(map_->FindPath(Tile(3, 16), Tile(3, 16), Tile(0, 16), false, &path));
    EXPECT_EQ(path, (std::vector<Point>{Tile(0, 16), Tile(1, 16), Tile(2, 16), Tile(3, 16)}));
    EXPECT_EQ(TileDistanceSquared(Tile(3, 16), Tile(0, 12)), 25);
}
