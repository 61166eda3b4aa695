// The generated maps: the client reads each one with the checksum the test server computes on its
// own, every spawn stands in open ground, and the mark list and the placed objects come through.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "tests/support/WorldServices.h"
#include "tools/testserver/lib/WorldMaps.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/TestWorld.h"
#include "world/MapData.h"

namespace fs = std::filesystem;

namespace {

// Reads one Map.dat through two independent readers, the test server's WorldMaps and the client's
// MapData, and holds their answers against each other and against the generator's own
// descriptions. The suite setup writes that archive with an extra map, loads the server side from
// it, and then starts the client services that stay up for all the fixture's tests. The tests only
// read this shared state, so their order does not matter. The truncated-entry test needs no folder
// and works on bytes in memory.
constexpr uint16_t kTwinMap = 99;

class GeneratedMaps : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir();
        const fs::path world = dir_->Join("world");
        ASSERT_TRUE(testsupport::LinkWorld(world.string(), {"Map.dat"}));
        // One more map beside the generated ones: two still pieces on one spot.
        worldgen::ArchiveWriter maps;
        worldgen::AddMapContent(3, maps);
        worldgen::MapLayout twin;
        twin.width = twin.height = 2;
        // One tile for each cell of the 2 x 2 map.
        twin.tiles.resize(4);
        twin.objects = {{0, 0, 100, 100}, {0, 0, 100, 100}};
        maps.Add(worldgen::MapEntryName(kTwinMap), worldgen::BuildMapEntry(twin));
        maps.WriteTo(world / "Map.dat");
        ASSERT_TRUE(server_.Load(world)) << server_.Error();
        world_ = new WorldServices(world);
    }
    static void TearDownTestSuite() {
        // The services go before the folder they were opened on. If setup stopped early, world_ is
        // still null and deleting it does nothing.
        delete world_;
        delete dir_;
    }

    static inline testsupport::TempDir* dir_ = nullptr;
    static inline WorldServices* world_ = nullptr;
    static inline testserver::WorldMaps server_;
};

TEST_F(GeneratedMaps, ClientAndServerChecksumEveryMapAlike) {
    // The extra one is the twin map, which TestWorldMaps does not list.
    ASSERT_EQ(server_.Maps().size(), worldgen::TestWorldMaps().size() + 1);
    for (const auto& [number, served] : server_.Maps()) {
        MapData map(number, nullptr);
        EXPECT_EQ(map.ComputeCRC(), served.checksum) << number;
        EXPECT_EQ(static_cast<int>(map.GetWidth()), served.width) << number;
        EXPECT_EQ(map.GetStaticCount(), served.objects) << number;
    }
    // Two different maps must differ in checksum; otherwise a constant returned by both sides
    // would satisfy the loop above.
    EXPECT_NE(server_.Find(1)->checksum, server_.Find(2)->checksum);
}

TEST(ServerMapReader, RefusesEntriesShorterThanTheirLayout) {
    const std::vector<uint8_t> whole = worldgen::BuildMapEntry(worldgen::FindTestWorldMap(2)->layout);
    // The complete entry has to be accepted first, or the refusals below would prove nothing about
    // length.
    ASSERT_TRUE(testserver::WorldMaps::ReadMap(2, whole));
    // The cuts run from an empty entry to one that lacks just its last byte.
    for (size_t cut : {size_t{0}, size_t{7}, size_t{9}, whole.size() / 2, whole.size() - 1}) {
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(testserver::WorldMaps::ReadMap(2, part)) << cut;
    }
    std::vector<uint8_t> archive = {2, 0, 0, 0};
    archive.resize(4 + 72, 0);
    // The archive is 4 + 72 = 76 bytes long, so 200 lies outside it.
    archive[4] = 200;  // an entry starting past the end
    EXPECT_FALSE(testserver::WorldMaps::ReadArchive(archive));
}

TEST_F(GeneratedMaps, MapsOutgrowTheViewAndEverySpawnStandsInOpenGround) {
    for (const worldgen::WorldMap& described : worldgen::TestWorldMaps()) {
        SCOPED_TRACE(described.number);
        MapData map(described.number, described.name.c_str());
        // The view is 19 x 21 tiles, which is 912 x 672 pixels at 48 x 32 a tile, the size of the
        // rectangles used further down.
        EXPECT_GT(map.GetWidth(), 19u);
        EXPECT_GT(map.GetHeight(), 21u);
        // Covers the 19 x 19 cells centred on the spawn. The null check also means that a spawn
        // has to keep nine tiles away from every edge.
        for (int dy = -9; dy <= 9; ++dy)
            for (int dx = -9; dx <= 9; ++dx) {
                const TileCell* cell = map.GetTileCell(described.spawn.x + dx, described.spawn.y + dy);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->flags & MapData::kBlocked, 0u) << dx << ", " << dy;
            }
        // Gathered over the whole map: the open ground around the spawn means little unless
        // something elsewhere is blocked.
        bool blocked = false, gridUsed = false;
        for (uint32_t y = 0; y < map.GetHeight(); ++y)
            for (uint32_t x = 0; x < map.GetWidth(); ++x) {
                const uint32_t flags = map.GetTileCell(static_cast<int>(x), static_cast<int>(y))->flags;
                EXPECT_EQ(flags & 0x10E, 0u) << "bits the file cannot give arguments for";
                blocked = blocked || (flags & MapData::kBlocked);
            }
        for (uint32_t row = 0; row < map.GetBlockGridHeight(); ++row)
            for (uint32_t column = 0; column < map.GetBlockGridWidth(); ++column)
                gridUsed = gridUsed || map.GetBlockCell(static_cast<int>(column), static_cast<int>(row)) != 0;
        EXPECT_TRUE(blocked && gridUsed);
        EXPECT_GT(map.GetStaticCount(), 0u);
        EXPECT_GT(map.GetEffectCount(), 0u);
        for (const worldgen::WorldGate& gate : described.gates) {
            const testserver::ServerMap* target = server_.Find(gate.toMap);
            // Fatal, because the next line dereferences the target. The arrival tile is looked up
            // in the server's copy of the destination map.
            ASSERT_NE(target, nullptr);
            EXPECT_FALSE(target->Blocked(gate.target.x, gate.target.y)) << "gate to " << gate.toMap;
        }
    }
}

TEST_F(GeneratedMaps, TheMarkListMarksASquareOfMapOne) {
    MapData town(1, nullptr), cave(2, nullptr);
    int marked = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 40; ++x) marked += town.IsMarked(x, y);
    // Nine cells fit a 3 x 3 square from its corner (26, 12) to (28, 14).
    EXPECT_EQ(marked, 9);
    EXPECT_TRUE(town.IsMarkCorner(26, 12));
    EXPECT_TRUE(town.IsMarked(28, 14));
    EXPECT_TRUE(cave.IsMarked(5, 5));
    // The same cell is marked in map 2, so this shows that marks are kept apart by map number.
    EXPECT_FALSE(town.IsMarked(5, 5));
}

TEST_F(GeneratedMaps, PlacedObjectsEnterByTheirSpriteAndShadowBoxes) {
    MapData town(1, nullptr);
    // The first view around the spawn, then the same view moved to the far corner.
    Rect first, corner;
    // Left, top, right and bottom come to 504, 176, 1416 and 848, centred on the corner point of
    // tile (20, 16).
    MakeRect(first, 20 * 48 - 456, 16 * 32 - 336, 20 * 48 + 456, 16 * 32 + 336);
    MakeRect(corner, 40 * 48 - 912, 32 * 32 - 672, 40 * 48, 32 * 32);
    std::vector<uint32_t> entering, later;
    // With an empty previous view everything visible counts as entering; the second call reports
    // only what the first view did not already hold.
    town.GetStaticsEntering(first, Rect{}, entering);
    town.GetStaticsEntering(corner, first, later);
    uint32_t farBanner = 0;
    for (uint32_t i = 0; i < town.GetStaticCount(); ++i) {
        int16_t x = 0, y = 0;
        town.GetStatic(i, nullptr, nullptr, &x, &y);
        // The middle of tile (38, 30) is (1848, 976): beyond the first view's right edge at 1416,
        // but inside the corner view, which spans 1008 to 1920 across and 352 to 1024 down.
        if (x == 38 * 48 + 24 && y == 30 * 32 + 16) farBanner = i;
    }
    EXPECT_FALSE(entering.empty());
    EXPECT_EQ(std::count(entering.begin(), entering.end(), farBanner), 0);
    EXPECT_EQ(std::count(later.begin(), later.end(), farBanner), 1);
    EXPECT_TRUE(std::is_sorted(entering.begin(), entering.end()));

    MapData twin(kTwinMap, nullptr);
    std::vector<uint32_t> both;
    Rect around;
    twin.GetStaticsEntering(MakeRect(around, 0, 0, 200, 200), Rect{}, both);
    // Objects on the same spot must both be reported, once each and in index order.
    EXPECT_EQ(both, (std::vector<uint32_t>{0, 1}));
}

}  // namespace
