// The one description of the test world's maps: the generator writes the map archives and the
// mark list from it, and the test server reads it for what it keeps of each map (spawn tile,
// gates, its own characters, monsters and items).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/worldgen/lib/MapWriter.h"

namespace worldgen {

class ArchiveWriter;

// Tiles of the World00 set.
enum WorldTile : uint16_t { kGrass = 1, kDirt = 2, kWater = 3, kPaving = 4, kWall = 5, kCaveFloor = 6 };
// Tile flag bits the maps use: 0 cannot be entered, 4 blocks straight lines.
constexpr uint32_t kTileBlocked = 1u << 0;
constexpr uint32_t kTileBlocksLine = 1u << 4;
// Effects the maps place (their descriptions come with the effects).
constexpr uint16_t kFountainEffect = 1;
constexpr uint16_t kChimneyEffect = 2;

struct WorldTilePos {
    int x = 0;
    int y = 0;
};

// Stepping on `tile` takes the player to `target` on map `toMap`.
struct WorldGate {
    WorldTilePos tile;
    uint16_t toMap = 0;
    WorldTilePos target;
};

struct WorldCharacter {
    uint32_t id = 0;
    std::u16string name;
    WorldTilePos tile;
    uint8_t direction = 2;
};

struct WorldMonster {
    uint32_t id = 0;
    uint16_t code = 0;  // monster image code
    WorldTilePos tile;
    uint8_t direction = 2;
};

struct WorldItem {
    uint32_t id = 0;
    uint16_t picture = 0;
    std::u16string name;
    WorldTilePos tile;
};

struct WorldMap {
    uint16_t number = 0;
    std::u16string name;
    MapLayout layout;
    WorldTilePos spawn;
    std::vector<WorldGate> gates;
    std::vector<WorldCharacter> characters;
    std::vector<WorldMonster> monsters;
    std::vector<WorldItem> items;
};

// Maps 1 and 2 (Map.dat) and 10001 (Map1.dat), the same every call.
const std::vector<WorldMap>& TestWorldMaps();
const WorldMap* FindTestWorldMap(uint16_t number);
// The mark list: a marked square beside map 1's market, a record of another map and one
// outside map 1.
std::vector<MarkRecord> TestWorldMarks();

// Adds the maps that belong in the archive of `slot` (3 Map, 4 Map1); other slots get nothing.
void AddMapContent(int slot, ArchiveWriter& archive);

}  // namespace worldgen
