#include "tools/worldgen/lib/TestWorld.h"

#include "tools/worldgen/lib/ArchiveWriter.h"

namespace worldgen {

namespace {

constexpr int kTileW = 48;
constexpr int kTileH = 32;
// Still pieces and animated objects of World00.
constexpr uint16_t kTree = 0, kCrystal = 1, kRock = 2, kLamp = 3;
constexpr uint16_t kBanner = 0, kSparkle = 1;

int16_t CentreX(int x) { return static_cast<int16_t>(x * kTileW + kTileW / 2); }
int16_t CentreY(int y) { return static_cast<int16_t>(y * kTileH + kTileH / 2); }

class Painter {
public:
    Painter(MapLayout& map, uint8_t w, uint8_t h, uint16_t ground) : map_(map) {
        map.width = w;
        map.height = h;
        map.tiles.assign(size_t{w} * h, MapTile{{ground, 0, 0}, 0});
    }
    // Fills tiles x0..x1, y0..y1 (inclusive) of layer 0 with `tile` and sets `flags`.
    void Fill(int x0, int y0, int x1, int y1, uint16_t tile, uint32_t flags = 0) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                MapTile& t = map_.At(x, y);
                t.tiles[0] = tile;
                t.flags = flags;
            }
    }
    // A ring one tile wide.
    void Ring(int x0, int y0, int x1, int y1, uint16_t tile, uint32_t flags) {
        Fill(x0, y0, x1, y0, tile, flags);
        Fill(x0, y1, x1, y1, tile, flags);
        Fill(x0, y0, x0, y1, tile, flags);
        Fill(x1, y0, x1, y1, tile, flags);
    }
    // Paving laid over the ground on layer 1.
    void Overlay(int x0, int y0, int x1, int y1, uint16_t tile) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) map_.At(x, y).tiles[1] = tile;
    }
    void Still(uint16_t number, int x, int y, bool blocks) {
        map_.objects.push_back({0, number, CentreX(x), CentreY(y)});
        if (blocks) map_.At(x, y).flags |= kTileBlocked;
    }
    void Animated(uint16_t number, int x, int y) { map_.objects.push_back({1, number, CentreX(x), CentreY(y)}); }
    void Effect(uint16_t number, int x, int y, uint16_t argument) {
        map_.effects.push_back({number, CentreX(x), CentreY(y), argument});
    }
    // Each cell of the block grid holds a bit per tile of its 2 x 4 tiles that cannot be entered.
    void FinishBlockGrid() {
        const uint32_t bw = map_.BlockGridWidth(), bh = map_.BlockGridHeight();
        map_.blockGrid.assign(size_t{bw} * bh, 0);
        for (int y = 0; y < map_.height; ++y)
            for (int x = 0; x < map_.width; ++x)
                if (map_.At(x, y).flags & kTileBlocked)
                    map_.blockGrid[static_cast<size_t>(y / 4) * bw + static_cast<size_t>(x / 2)] |=
                        static_cast<uint16_t>(1u << ((y % 4) * 2 + x % 2));
    }

private:
    MapLayout& map_;
};

WorldCharacter Character(uint32_t id, const char16_t* name, WorldTilePos tile, uint8_t direction, WorldRole role,
                         WorldLooks looks) {
    WorldCharacter c;
    c.id = id;
    c.name = name;
    c.tile = tile;
    c.direction = direction;
    c.role = role;
    c.looks = looks;
    return c;
}

WorldLooks Looks(uint8_t sex, uint8_t body, uint8_t hair, uint8_t r, uint8_t g, uint8_t b, uint8_t weapon) {
    WorldLooks looks;
    looks.sex = sex;
    looks.body = body;
    looks.hair = hair;
    looks.hairColour[0] = r;
    looks.hairColour[1] = g;
    looks.hairColour[2] = b;
    looks.weapon = weapon;
    return looks;
}

// A monster wandering inside the area from..to.
WorldMonster Monster(uint32_t id, uint16_t code, WorldTilePos tile, uint8_t direction, uint8_t kind, const char16_t* name,
                     WorldTilePos from, WorldTilePos to) {
    WorldMonster m;
    m.id = id;
    m.code = code;
    m.tile = tile;
    m.direction = direction;
    m.kind = kind;
    m.name = name;
    m.areaFrom = from;
    m.areaTo = to;
    return m;
}

WorldItem Item(uint32_t id, uint16_t picture, const char16_t* name, WorldTilePos tile, uint8_t colourIndex, bool coloured) {
    WorldItem item;
    item.id = id;
    item.picture = picture;
    item.name = name;
    item.tile = tile;
    item.colourIndex = colourIndex;
    item.coloured = coloured;
    return item;
}

// A market town: paths crossing at a paved market, a pond, a walled house with a chimney,
// a rock field and trees. The spawn stands in the market with open ground 9 tiles around it.
WorldMap MarketTown() {
    WorldMap map;
    map.number = 1;
    map.name = u"Market Town";
    map.spawn = {20, 16};
    Painter p(map.layout, 40, 32, kGrass);
    p.Fill(0, 16, 39, 17, kDirt);
    p.Fill(19, 0, 20, 31, kDirt);
    p.Fill(15, 12, 25, 20, kDirt);
    p.Overlay(15, 12, 25, 20, kPaving);
    p.Fill(2, 2, 8, 7, kWater, kTileBlocked);
    p.Ring(31, 3, 38, 10, kWall, kTileBlocked | kTileBlocksLine);
    p.Fill(34, 10, 35, 10, kPaving);  // the door
    p.Fill(32, 4, 37, 9, kPaving);
    for (int x = 3; x <= 7; x += 2) p.Still(kRock, x, 26, true);
    p.Still(kRock, 5, 28, true);
    p.Still(kTree, 12, 4, true);
    p.Still(kTree, 27, 5, true);
    p.Still(kTree, 36, 24, true);
    p.Still(kCrystal, 17, 13, false);
    p.Still(kLamp, 22, 16, false);
    p.Animated(kBanner, 15, 12);
    p.Animated(kSparkle, 24, 19);
    p.Animated(kBanner, 38, 30);  // far outside the first view
    p.Effect(kFountainEffect, 23, 14, 0);
    p.Effect(kChimneyEffect, 36, 3, 0);
    map.layout.multiStates.push_back({{0, 1, static_cast<uint16_t>(CentreX(10)), static_cast<uint16_t>(CentreY(20))}});
    p.FinishBlockGrid();
    map.gates.push_back({{39, 16}, 2, {16, 29}});
    map.gates.push_back({{20, 31}, 10001, {12, 20}});
    // The others stand and move where the first screen around the spawn shows them (tiles 12 to
    // 27, 9 to 24), clear of the player's tile.
    WorldCharacter merchant =
        Character(1001, u"Merchant Ola", {22, 13}, 2, WorldRole::kShopkeeper, Looks(1, 1, 2, 200, 120, 40, 0));
    merchant.shopTitle = u"Ola's Wares";
    map.characters.push_back(merchant);
    // A loop west of the market: east, north, west, south, each leg a path of two runs.
    WorldCharacter guard = Character(1002, u"Guard Tamsin", {12, 23}, 1, WorldRole::kGuard, Looks(0, 2, 1, 60, 40, 20, 2));
    guard.patrol = {{{1, 3}, {0, 3}}, {{3, 3}, {2, 3}}};
    map.characters.push_back(guard);
    WorldCharacter crier = Character(1003, u"Crier Wendel", {23, 22}, 2, WorldRole::kCrier, Looks(0, 1, 3, 230, 230, 230, 0));
    crier.lines = {u"Hear ye! The market is open.", u"Fresh bread at the baker's!",
                   u"Mind the pond, it is deep.", u"The ferry leaves at dawn."};
    map.characters.push_back(crier);
    // One monster of each record kind, and a hidden one that pulses.
    map.monsters.push_back(Monster(2001, 16384, {25, 10}, 3, 1, u"Grey Wolf", {24, 9}, {27, 11}));
    map.monsters.push_back(Monster(2002, 16385, {17, 9}, 2, 2, u"Field Beetle", {16, 9}, {19, 10}));
    WorldMonster toad = Monster(2003, 16386, {26, 22}, 6, 4, u"Marsh Toad", {25, 21}, {27, 24});
    toad.colour[0] = 120;
    toad.colour[1] = 200;
    toad.colour[2] = 120;
    map.monsters.push_back(toad);
    WorldMonster shade = Monster(2004, 16395, {14, 14}, 1, 1, u"Shade", {13, 13}, {15, 15});
    shade.hiddenPulsing = true;
    map.monsters.push_back(shade);
    // Three items on one tile, one of them without its colour.
    map.items.push_back(Item(3001, 0, u"Short Sword", {24, 18}, 2, true));
    map.items.push_back(Item(3002, 1, u"Potion", {24, 18}, 5, false));
    map.items.push_back(Item(3003, 3, u"Blue Gem", {24, 18}, 4, true));
    return map;
}

// A cave: walls round the edge and in two spurs, an underground pool, rocks.
WorldMap OldCave() {
    WorldMap map;
    map.number = 2;
    map.name = u"Old Cave";
    map.spawn = {16, 16};
    Painter p(map.layout, 32, 32, kCaveFloor);
    p.Ring(0, 0, 31, 31, kWall, kTileBlocked | kTileBlocksLine);
    p.Fill(1, 10, 5, 11, kWall, kTileBlocked | kTileBlocksLine);
    p.Fill(26, 20, 30, 21, kWall, kTileBlocked | kTileBlocksLine);
    p.Fill(2, 24, 5, 29, kWater, kTileBlocked);
    p.Fill(16, 26, 16, 31, kCaveFloor);  // the way out, south
    p.Fill(27, 16, 31, 16, kCaveFloor);  // the passage east, to the isle
    p.Still(kRock, 27, 4, true);
    p.Still(kRock, 4, 4, true);
    p.Still(kCrystal, 24, 8, false);
    p.Animated(kSparkle, 12, 9);
    p.Animated(kSparkle, 28, 28);
    p.Effect(kFountainEffect, 3, 22, 1);
    map.layout.multiStates.push_back({{1, 0, static_cast<uint16_t>(CentreX(9)), static_cast<uint16_t>(CentreY(24))}});
    map.layout.multiStates.push_back({{0, 0x100, static_cast<uint16_t>(CentreX(22)), static_cast<uint16_t>(CentreY(25))}});
    p.FinishBlockGrid();
    map.gates.push_back({{16, 31}, 1, {38, 16}});
    map.gates.push_back({{31, 16}, 10001, {12, 12}, 7});
    map.monsters.push_back(Monster(2101, 16385, {10, 20}, 1, 2, u"Cave Beetle", {9, 19}, {12, 22}));
    map.monsters.push_back(Monster(2102, 16386, {22, 12}, 2, 1, u"Cave Toad", {20, 12}, {23, 14}));
    map.items.push_back(Item(3101, 3, u"Blue Gem", {20, 18}, 4, true));
    return map;
}

// A small isle: water two tiles deep round a meadow with a path.
WorldMap FarIsle() {
    WorldMap map;
    map.number = 10001;
    map.name = u"Far Isle";
    map.spawn = {12, 12};
    Painter p(map.layout, 24, 24, kWater);
    for (int ring = 0; ring < 2; ++ring) p.Ring(ring, ring, 23 - ring, 23 - ring, kWater, kTileBlocked);
    p.Fill(2, 2, 21, 21, kGrass);
    p.Fill(12, 2, 12, 21, kDirt);
    p.Fill(12, 22, 12, 23, kDirt);  // the jetty
    p.Still(kTree, 2, 3, true);
    p.Still(kTree, 21, 2, true);
    p.Animated(kBanner, 13, 20);
    p.Effect(kFountainEffect, 6, 16, 0);
    p.FinishBlockGrid();
    map.gates.push_back({{12, 23}, 1, {20, 30}});
    map.characters.push_back(
        Character(1101, u"Ferryman Bo", {14, 20}, 2, WorldRole::kStanding, Looks(0, 0, 0, 90, 60, 30, 0)));
    map.items.push_back(Item(3201, 1, u"Potion", {8, 8}, 0, false));
    return map;
}

}  // namespace

const std::vector<WorldMap>& TestWorldMaps() {
    static const std::vector<WorldMap> maps{MarketTown(), OldCave(), FarIsle()};
    return maps;
}

const WorldMap* FindTestWorldMap(uint16_t number) {
    for (const WorldMap& map : TestWorldMaps())
        if (map.number == number) return &map;
    return nullptr;
}

std::vector<MarkRecord> TestWorldMarks() {
    std::vector<MarkRecord> marks;
    for (uint16_t y = 12; y <= 14; ++y)
        for (uint16_t x = 26; x <= 28; ++x) marks.push_back({1, x, y});
    marks.push_back({2, 5, 5});
    marks.push_back({1, 50, 40});
    return marks;
}

void AddMapContent(int slot, ArchiveWriter& archive) {
    for (const WorldMap& map : TestWorldMaps()) {
        const int mapSlot = map.number >= 10000 ? 4 : 3;
        if (mapSlot == slot) archive.Add(MapEntryName(map.number), BuildMapEntry(map.layout));
    }
}

}  // namespace worldgen
