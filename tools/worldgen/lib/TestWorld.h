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

// Stepping on `tile` takes the player to `target` on map `toMap`, showing transition video
// `video` on the way (-1: none, the exit named after the map).
struct WorldGate {
    WorldTilePos tile;
    uint16_t toMap = 0;
    WorldTilePos target;
    int video = -1;
};

// A straight stretch of a walk: `count` tiles in `direction` (0 N, 1 E, 2 S, 3 W, 4 NE, 5 SE,
// 6 SW, 7 NW).
struct WorldRun {
    uint8_t direction = 0;
    uint8_t count = 0;
};

// What a character of the test server does: stands, walks a patrol (legs of runs, the loop
// closing on its start tile), keeps a shop with a title, or calls out lines.
enum class WorldRole : uint8_t { kStanding, kGuard, kShopkeeper, kCrier };

struct WorldLooks {
    uint8_t sex = 0;  // 0 a man
    uint8_t body = 0;
    uint8_t hair = 0;
    uint8_t hairColour[3] = {90, 60, 30};
    uint8_t weapon = 0;  // 0 none
};

struct WorldCharacter {
    uint32_t id = 0;
    std::u16string name;
    WorldTilePos tile;
    uint8_t direction = 2;
    WorldRole role = WorldRole::kStanding;
    WorldLooks looks;
    // A guard's patrol: each leg is one path message.
    std::vector<std::vector<WorldRun>> patrol;
    // A shopkeeper's shop title.
    std::u16string shopTitle;
    // A crier's lines, said in turn.
    std::vector<std::u16string> lines;
};

// A monster wanders one tile at a time inside its area (inclusive corners).
struct WorldMonster {
    uint32_t id = 0;
    uint16_t code = 0;  // monster image code
    WorldTilePos tile;
    uint8_t direction = 2;
    // The object record's kind: 1, 2 or 4.
    uint8_t kind = 1;
    std::u16string name;
    WorldTilePos areaFrom;
    WorldTilePos areaTo;
    // Drawn translucent and pulsing, without a shadow, and not pickable.
    bool hiddenPulsing = false;
    uint8_t colour[3] = {255, 0, 255};
};

struct WorldItem {
    uint32_t id = 0;
    uint16_t picture = 0;  // the ground picture; the object record carries 32768 + picture
    std::u16string name;
    WorldTilePos tile;
    uint8_t colourIndex = 0;
    bool coloured = false;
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
