/*
 * Checks how MapData turns a map entry and the mark list into tiles, tables, a checksum and a
 * mini-map. Entries are built by hand or by the map writer, stored in temporary archives and
 * opened through a DATFilePool; a MapData made afterwards is then queried. It is given only a
 * number and a name, so the pool has to be open before it is constructed. The later tests feed cut
 * or lying input, and expect a damaged map entry to load as an empty map while a damaged mark list
 * costs only marks.
 */
#include "world/MapData.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/DATFilePool.h"
#include "graphics/Image.h"
#include "graphics/PixelMode.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/MapWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;
using worldgen::MapLayout;

// Map 7, 2 x 1 tiles, every table holding one entry, written byte by byte from the layout.
const Bytes kHandMap = {
    0x01, 0x00, 0x02, 0x01, 0x03, 0x00,  // tile sets 1, 0x102, 3
    0x02, 0x01,                          // 2 x 1 tiles
    0x34, 0x12,                          // the one block cell
    0x05, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // tile (0, 0): blocked
    0x07, 0x00, 0x00, 0x00, 0x08, 0x00, 0x10, 0x00, 0x00, 0x80,  // tile (1, 0)
    0x01, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0xF6, 0xFF, 0x20, 0x00,  // animated 2 at (-10, 32)
    0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x64, 0x00, 0xC8, 0x00, 0x05, 0x00,  // effect 9 at (100, 200), 5
    0x01, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x01, 0x30, 0x00, 0x40, 0x00,  // multi-state 11, 0x100, 48, 64
};

Rect R(int left, int top, int right, int bottom) {
    Rect r;
    return MakeRect(r, left, top, right, bottom);
}

// A test first queues entries with AddMap and SetMarks, then calls Open, then constructs its
// MapData. Entries queued after Open reach no file until the next Open.
class MapFiles : public ::testing::Test {
protected:
    // Fills every index before kMarkListEntry with an empty entry, so that the list added by
    // SetMarks lands at that index. A test that sets no marks runs with an archive that has no
    // such entry.
    void SetUp() override {
        for (int i = 0; i < worldgen::kMarkListEntry; ++i) basic_.Add("M" + std::to_string(10 + i), {});
    }
    // Called again and again under one name by the looping tests, which rely on the newest list
    // replacing the one before.
    void SetMarks(const Bytes& list) { basic_.Add("M" + std::to_string(10 + worldgen::kMarkListEntry), list); }
    void AddMap(uint16_t number, const Bytes& entry, int slot = 3) {
        archives_[slot].Add(worldgen::MapEntryName(number), entry);
    }
    // Writes the archives and opens them into a fresh pool.
    void Open(bool mapped = true) {
        // The old pool goes first because a repeated Open writes the same slot files again, which
        // that pool had opened.
        pool_.reset();
        pool_ = std::make_unique<DATFilePool>();
        // Taken as a copy on each Open, so the marks survive a test's archives_.clear() and slot 0
        // exists even when a test adds no map.
        archives_[0] = basic_;
        for (auto& [slot, archive] : archives_) {
            const std::string path = dir_.Join("slot" + std::to_string(slot) + ".dat");
            archive.WriteTo(path);
            // Slot 0 is opened unmapped whatever the argument says. A failed ASSERT here leaves
            // only Open, and the test body carries on.
            ASSERT_TRUE(pool_->Open(slot, platform::FromUtf8(path), mapped && slot != 0));
        }
    }
    static Bytes Written(const MapLayout& map) { return worldgen::BuildMapEntry(map); }
    // Tiles are value-initialized, so none is blocked. The block grid and the three tables stay
    // unset, and the entry still has to load with its size intact.
    static MapLayout Plain(uint8_t w, uint8_t h) {
        MapLayout map;
        map.width = w;
        map.height = h;
        map.tiles.resize(size_t{w} * h);
        return map;
    }
    // What a map that could not be loaded must answer: zeros and nulls from the accessors, yet
    // still a mini-map object, so a caller that draws it needs no null check.
    static void ExpectEmpty(const MapData& map, const std::string& what) {
        EXPECT_EQ(map.GetWidth(), 0u) << what;
        EXPECT_EQ(map.GetHeight(), 0u) << what;
        EXPECT_EQ(map.GetBlockGridWidth(), 0u) << what;
        EXPECT_EQ(map.GetHeaderValue(0), 0u) << what;
        EXPECT_EQ(map.GetStaticCount() + map.GetEffectCount() + map.GetMultiStateCount(), 0u) << what;
        EXPECT_EQ(map.GetTileCell(0, 0), nullptr) << what;
        EXPECT_FALSE(map.IsMarked(0, 0)) << what;
        EXPECT_EQ(map.ComputeCRC(), 0) << what;
        ASSERT_NE(map.GetMiniMap(), nullptr) << what;
        EXPECT_TRUE(map.GetMiniMap()->IsTransparentAt(0, 0)) << what;
    }

    // The mini-map checks compare raw 16-bit pixels such as 0x001F, which hold only in this pixel
    // mode.
    PixelModeScope mode_{PixelMode::Rgb565};
    // Declared before pool_, and members are destroyed in reverse order, so the pool is gone
    // before the directory holding its files.
    testsupport::TempDir dir_;
    worldgen::ArchiveWriter basic_;
    std::map<int, worldgen::ArchiveWriter> archives_;
    std::unique_ptr<DATFilePool> pool_;
};

TEST_F(MapFiles, TheHandWrittenMapReadsBackThroughEveryAccessor) {
    AddMap(7, kHandMap);
    Open();
    MapData map(7, u"Seven");
    EXPECT_EQ(map.GetNumber(), 7);
    char16_t name[256];
    map.GetName(name);
    EXPECT_EQ(std::u16string(name), u"Seven");
    EXPECT_EQ(map.GetHeaderValue(0), 1u);
    // The entry holds 02 01, that is 0x0102, of which only 0x02 comes back.
    EXPECT_EQ(map.GetHeaderValue(1), 2u) << "the low byte";
    EXPECT_EQ(map.GetHeaderValue(2), 3u);
    EXPECT_EQ(map.GetHeaderValue(3), 0u);
    EXPECT_EQ(map.GetWidth(), 2u);
    EXPECT_EQ(map.GetHeight(), 1u);
    EXPECT_EQ(map.GetBlockGridWidth(), 1u);
    EXPECT_EQ(map.GetBlockGridHeight(), 1u);
    EXPECT_EQ(map.GetBlockCell(0, 0), 0x1234);
    // Column 1 lies outside the 1 x 1 grid and reads as 0.
    EXPECT_EQ(map.GetBlockCell(1, 0), 0);
    const TileCell* first = map.GetTileCell(0, 0);
    const TileCell* second = map.GetTileCell(1, 0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->tiles[0], 5);
    EXPECT_EQ(first->tiles[1], 6);
    EXPECT_EQ(first->flags, MapData::kBlocked);
    EXPECT_EQ(second->tiles[2], 8);
    // The flags are four little-endian bytes, 10 00 00 80; the top bit has to survive the load.
    EXPECT_EQ(second->flags, 0x80000010u);
    // The ten bytes of a tile record end with the flags, so these fields get nothing from the
    // entry and must start at zero.
    EXPECT_EQ(second->extra + second->extraWord + second->extraByte, 0u);
    EXPECT_EQ(map.GetTileCell(2, 0), nullptr);
    EXPECT_EQ(map.GetTileCell(0, -1), nullptr);

    uint8_t animated = 0;
    uint16_t number = 0, a = 0, b = 0, c = 0, d = 0;
    int16_t x = 0, y = 0;
    ASSERT_EQ(map.GetStaticCount(), 1u);
    ASSERT_TRUE(map.GetStatic(0, &animated, &number, &x, &y));
    // F6 FF must be read as signed: -10, not 65526.
    EXPECT_EQ(std::vector<int>({animated, number, x, y}), (std::vector<int>{1, 2, -10, 32}));
    // Each output may be null; the result then tells only whether the index exists.
    EXPECT_TRUE(map.GetStatic(0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(map.GetStatic(1, &animated, &number, &x, &y));
    ASSERT_EQ(map.GetEffectCount(), 1u);
    ASSERT_TRUE(map.GetEffect(0, &number, &x, &y, &a));
    EXPECT_EQ(std::vector<int>({number, x, y, a}), (std::vector<int>{9, 100, 200, 5}));
    ASSERT_EQ(map.GetMultiStateCount(), 1u);
    ASSERT_TRUE(map.GetMultiState(0, &a, &b, &c, &d));
    EXPECT_EQ(std::vector<int>({a, b, c, d}), (std::vector<int>{11, 0x100, 48, 64}));

    // Fed: 34 12 | the twenty tile bytes | 01 02 00 F6 FF FF FF 20 00 00 00 | the eight effect
    // bytes | 0B 00 01 01 30 00 40 00.
    EXPECT_EQ(map.ComputeCRC(), 0xAD7B);
}

TEST_F(MapFiles, AnArchiveReadByStreamGivesTheSameMap) {
    AddMap(7, kHandMap);
    Open(false);
    MapData map(7, nullptr);
    EXPECT_EQ(map.GetEffectCount(), 1u);
    EXPECT_EQ(map.ComputeCRC(), 0xAD7B);
}

TEST_F(MapFiles, TheChecksumStepIsNotTheUsualOne) {
    uint16_t crc = 0;
    // Each result is the start value for the next byte, beginning at 0.
    for (char ch : std::string("abc")) crc = MapData::CrcStep(crc, static_cast<uint8_t>(ch));
    EXPECT_EQ(crc, 0x1EE4);
    // A 1 x 1 map with empty tables feeds the block cell and the tile record: 12 bytes.
    MapLayout tiny = Plain(1, 1);
    tiny.blockGrid = {0};
    tiny.tiles[0].tiles[0] = 1;
    AddMap(1, Written(tiny));
    Open();
    EXPECT_EQ(MapData(1, nullptr).ComputeCRC(), 0x47D3);
}

TEST_F(MapFiles, MapsFromTenThousandComeFromTheSecondArchive) {
    AddMap(9999, Written(Plain(1, 1)));
    // Map 10000 is in both archives with different widths, 3 here and 2 in slot 4, so the width
    // read below tells which archive was used.
    AddMap(10000, Written(Plain(3, 1)));
    AddMap(10000, Written(Plain(2, 1)), 4);
    AddMap(65535, Written(Plain(4, 1)), 4);
    Open();
    EXPECT_EQ(MapData::EntryName(42), u"00042.map");
    EXPECT_EQ(MapData(9999, nullptr).GetWidth(), 1u);
    EXPECT_EQ(MapData(10000, nullptr).GetWidth(), 2u);
    EXPECT_EQ(MapData(65535, nullptr).GetWidth(), 4u);
    testing::internal::CaptureStderr();
    MapData missing(12, u"Nowhere");
    const std::string said = testing::internal::GetCapturedStderr();
    ExpectEmpty(missing, "missing entry");
    EXPECT_NE(said.find("map 12"), std::string::npos) << said;
}

TEST_F(MapFiles, BlockGridSizesAndMarkCorners) {
    MapLayout map = Plain(5, 9);
    // Row 2, column 1 in row-major order, which is the pixel (1, 2) checked below.
    map.tiles[size_t{2} * 5 + 1].flags = MapData::kBlocked;
    AddMap(3, Written(map));
    // A 2 x 2 square at (2, 4), a single tile in the top row, one of another map and one outside.
    SetMarks(worldgen::BuildMarkList({{3, 2, 4}, {3, 3, 4}, {3, 2, 5}, {3, 3, 5}, {3, 4, 0}, {4, 0, 0}, {3, 5, 1}, {3, 0, 9}}));
    Open();
    MapData m(3, nullptr);
    EXPECT_EQ(m.GetBlockGridWidth(), 3u);
    EXPECT_EQ(m.GetBlockGridHeight(), 3u);
    struct Case {
        int x, y;
        bool marked, corner;
    } cases[] = {{2, 4, true, true},   {3, 4, true, false}, {2, 5, true, false}, {3, 5, true, false},
                 {4, 0, true, true},   {0, 0, false, false}, {1, 4, false, false}, {-1, 4, false, false},
                 {5, 1, false, false}, {0, 9, false, false}, {4, -1, false, false}, {100000, 3, false, false}};
    // A corner is a marked tile with no marked tile to its left or above: (2, 4) begins the
    // square, while (3, 4) and (2, 5) continue it. Coordinates outside the map must answer false
    // and not run into a neighbouring row: with width 5, (5, 1) would otherwise index the tile (0,
    // 2).
    for (const Case& c : cases) {
        EXPECT_EQ(m.IsMarked(c.x, c.y), c.marked) << c.x << ", " << c.y;
        EXPECT_EQ(m.IsMarkCorner(c.x, c.y), c.corner) << c.x << ", " << c.y;
    }

    // The mini-map: one pixel per tile and one more each way; the blocked tile, then each
    // corner's 5 x 5 square (columns x - 2 to x + 2, rows y to y + 4) over everything else.
    const Image* mini = m.GetMiniMap();
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->GetWidth(), 6);
    EXPECT_EQ(mini->GetHeight(), 10);
    // The pitch counts 16-bit pixels here, not bytes.
    auto at = [mini](int x, int y) { return mini->GetPixels()[y * mini->GetPitch() + x]; };
    EXPECT_FALSE(mini->IsTransparentAt(1, 2));
    EXPECT_EQ(at(1, 2), 0xFFFF);
    EXPECT_TRUE(mini->IsTransparentAt(1, 1)) << "under no square and not blocked";
    EXPECT_TRUE(mini->IsTransparentAt(0, 9));
    // The corner (2, 4) covers columns 0 to 4 and rows 4 to 8, so this and (4, 8) are opposite
    // ends of its square.
    EXPECT_EQ(at(0, 4), 0x001F);
    EXPECT_EQ(at(4, 8), 0x001F);
    // The corner (4, 0) covers columns 2 to 6, cut at the image's last column, 5.
    EXPECT_EQ(at(5, 4), 0x001F) << "the top row's corner square reaches row 4";
    EXPECT_EQ(at(2, 0), 0x001F);
    // Just past both squares: one column right of the first and one row below the second.
    EXPECT_TRUE(mini->IsTransparentAt(5, 5));
    EXPECT_TRUE(mini->IsTransparentAt(1, 9));
}

// The stored count is only an upper limit: the marks read are the smaller of the count and the
// whole records present. A list too short for its header gives no marks, and the map itself loads
// in each case.
TEST_F(MapFiles, MarkListCountsAreOutsideInput) {
    MapLayout map = Plain(4, 4);
    AddMap(5, Written(map));
    struct Case {
        const char* what;
        Bytes list;
        int marked;
    } cases[] = {
        {"count above the records", worldgen::BuildMarkList({{5, 0, 0}, {5, 1, 1}}, 1000), 2},
        {"count below the records", worldgen::BuildMarkList({{5, 0, 0}, {5, 1, 1}}, 1), 1},
        {"a cut record", [] { Bytes b = worldgen::BuildMarkList({{5, 0, 0}, {5, 1, 1}}); b.pop_back(); return b; }(), 1},
        {"count 2^32 - 1", worldgen::BuildMarkList({{5, 2, 2}}, 0xFFFFFFFF), 1},
        {"no header", Bytes{0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        SetMarks(c.list);
        Open();
        MapData m(5, nullptr);
        int marked = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) marked += m.IsMarked(x, y);
        EXPECT_EQ(marked, c.marked) << c.what;
        EXPECT_EQ(m.GetWidth(), 4u) << c.what;
    }
}

TEST_F(MapFiles, DamagedEntriesLoadAsAnEmptyMap) {
    // Boundaries of kHandMap: header, block grid, tiles, then each count and its table.
    const size_t boundaries[] = {8, 10, 30, 34, 41, 45, 53, 57, 65};
    std::vector<std::pair<std::string, Bytes>> damaged;
    // Each boundary is cut one byte short and exactly at its end; at 34, for example, the object
    // count says 1 but no record follows. The last boundary, 65, is the whole entry, so only its
    // short cut is damage.
    for (size_t end : boundaries) {
        damaged.push_back({"cut before " + std::to_string(end), Bytes(kHandMap.begin(), kHandMap.begin() + end - 1)});
        if (end < kHandMap.size())
            damaged.push_back({"cut at " + std::to_string(end), Bytes(kHandMap.begin(), kHandMap.begin() + end)});
    }
    damaged.push_back({"nothing", {}});
    // Overwrites the four little-endian bytes of the count at this offset and leaves the rest of
    // the entry whole.
    auto withCount = [](size_t at, uint32_t count) {
        Bytes b = kHandMap;
        for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(count >> (8 * i));
        return b;
    };
    // Sizes that wrap in 32 bits to what the entry holds.
    damaged.push_back({"objects 7 x c wraps", withCount(30, 0x24924925)});
    // 8 x 0x20000001 is 0x100000008, which 32 bits reduce to 8, just the one record present. For
    // the objects, 7 x 0x24924925 is 2^32 + 3, reduced to 3. The size check must therefore not
    // wrap.
    damaged.push_back({"effects 8 x c wraps", withCount(41, 0x20000001)});
    damaged.push_back({"multi-states 8 x c wraps", withCount(53, 0x20000001)});
    damaged.push_back({"objects 2^32 - 1", withCount(30, 0xFFFFFFFF)});
    MapLayout wide = Plain(255, 255);
    Bytes cutWide = Written(wide);
    // The three empty tables are 12 bytes of counts; the thirteenth byte cut belongs to the last
    // tile record.
    cutWide.resize(cutWide.size() - 13);
    damaged.push_back({"255 x 255 without its tables", cutWide});

    for (const auto& [what, bytes] : damaged) {
        archives_.clear();
        AddMap(7, bytes);
        // Marks the tile (0, 0) of this very map, so that ExpectEmpty also proves that marks are
        // not applied to a map that failed to load.
        SetMarks(worldgen::BuildMarkList({{7, 0, 0}}));
        Open();
        testing::internal::CaptureStderr();
        MapData map(7, nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("map 7"), std::string::npos) << what;
        ExpectEmpty(map, what);
        std::vector<uint32_t> entering;
        map.GetEffectsEntering(R(-1000, -1000, 1000, 1000), Rect{}, entering);
        EXPECT_TRUE(entering.empty()) << what;
    }
}

TEST_F(MapFiles, AWidthOrHeightOfZeroHasNoTiles) {
    for (auto [w, h] : {std::pair<uint8_t, uint8_t>{0, 5}, {5, 0}, {0, 0}}) {
        MapLayout map = Plain(w, h);
        map.effects.push_back({3, 10, 10, 0});
        archives_.clear();
        AddMap(8, Written(map));
        Open();
        MapData m(8, nullptr);
        EXPECT_EQ(m.GetBlockGridWidth() * m.GetBlockGridHeight(), 0u);
        EXPECT_EQ(m.GetTileCell(0, 0), nullptr);
        EXPECT_EQ(m.GetEffectCount(), 1u) << "the tables after no tiles still read";
        // Eight header bytes, three 4-byte counts and one 8-byte effect: neither grid nor tiles
        // take any space.
        EXPECT_EQ(Written(map).size(), 8u + 12u + 8u);
    }
}

TEST_F(MapFiles, EffectsEnteringTheViewInTableOrder) {
    MapLayout map = Plain(2, 2);
    // Results are positions in this table, not effect numbers: index 1 is effect 2. Effects 1 and
    // 3 share a place to show that equal positions are both reported.
    map.effects = {{1, 500, 500, 0}, {2, 0, 0, 0}, {3, 500, 500, 0}, {4, -200, 900, 0}};
    map.multiStates = {{{1, 0, 500, 500}}};
    AddMap(9, Written(map));
    Open();
    MapData m(9, nullptr);
    std::vector<uint32_t> out;
    // The square of 300 around each effect against a view that moved right by 400.
    m.GetEffectsEntering(R(400, 0, 1312, 672), R(0, 0, 912, 672), out);
    EXPECT_EQ(out, (std::vector<uint32_t>{}));
    // Still nothing: the old view ends at 512 and the new one begins at 600, and the same squares
    // reach into both.
    m.GetEffectsEntering(R(600, 0, 1512, 672), R(-400, 0, 512, 672), out);
    EXPECT_EQ(out, (std::vector<uint32_t>{}));
    // The square at (0, 0) ends at 150, just short of the old view's left edge at 151, so index 1
    // enters. Index 3 spans -350 to -50 by 750 to 1050, inside the new view only. Indices 0 and 2
    // touch both.
    m.GetEffectsEntering(R(-512, 0, 400, 1100), R(151, 0, 1063, 672), out);
    EXPECT_EQ(out, (std::vector<uint32_t>{1, 3}));
    out.clear();
    // An empty old view means nothing was in sight, so whatever touches the new view enters. Index
    // 3 ends at -50, left of it, and stays out.
    m.GetEffectsEntering(R(0, 0, 912, 672), Rect{}, out);
    EXPECT_EQ(out, (std::vector<uint32_t>{0, 1, 2}));
    out.clear();
    m.GetMultiStatesEntering(R(0, 0, 912, 672), Rect{}, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
