/*
 * Serializes map layouts and mark lists into little-endian bytes, and forms the names of map
 * entries. A map is written in one pass: the header, the two grids sized by the header's width and
 * height, then the counted tables. The grids carry no counts, so their lengths must follow from
 * the header and not from the vectors.
 */
#include "tools/worldgen/lib/MapWriter.h"

#include <cstdio>

namespace worldgen {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::vector<uint8_t> BuildMapEntry(const MapLayout& map) {
    std::vector<uint8_t> out;
    for (uint16_t set : map.tileSets) Put16(out, set);
    out.push_back(map.width);
    out.push_back(map.height);
    // A map of 5 x 5 tiles gives 3 x 2 = 6 cells. Cells beyond this number are dropped and absent
    // ones become 0, so the tile records start where the header implies.
    const size_t cells = size_t{map.BlockGridWidth()} * map.BlockGridHeight();
    for (size_t i = 0; i < cells; ++i) Put16(out, i < map.blockGrid.size() ? map.blockGrid[i] : 0);
    const size_t tiles = map.width && map.height ? size_t{map.width} * map.height : 0;
    for (size_t i = 0; i < tiles; ++i) {
        const MapTile tile = i < map.tiles.size() ? map.tiles[i] : MapTile{};
        for (uint16_t t : tile.tiles) Put16(out, t);
        Put32(out, tile.flags);
    }
    Put32(out, static_cast<uint32_t>(map.objects.size()));
    for (const MapObject& o : map.objects) {
        out.push_back(o.kind);
        Put16(out, o.number);
        // The cast keeps the bits of a negative position: -1 is written as 0xFFFF.
        Put16(out, static_cast<uint16_t>(o.x));
        Put16(out, static_cast<uint16_t>(o.y));
    }
    Put32(out, static_cast<uint32_t>(map.effects.size()));
    for (const MapEffect& e : map.effects) {
        Put16(out, e.number);
        Put16(out, static_cast<uint16_t>(e.x));
        Put16(out, static_cast<uint16_t>(e.y));
        Put16(out, e.argument);
    }
    Put32(out, static_cast<uint32_t>(map.multiStates.size()));
    for (const MapMultiState& m : map.multiStates)
        for (uint16_t v : m.values) Put16(out, v);
    return out;
}

std::vector<uint8_t> BuildMarkList(const std::vector<MarkRecord>& marks, int64_t count) {
    std::vector<uint8_t> out;
    Put16(out, 0);
    // An override changes the number alone; the records that follow are still those in the list.
    Put32(out, static_cast<uint32_t>(count < 0 ? static_cast<int64_t>(marks.size()) : count));
    for (const MarkRecord& m : marks) {
        Put16(out, m.map);
        Put16(out, m.x);
        Put16(out, m.y);
    }
    return out;
}

std::string MapEntryName(uint16_t number) {
    // The largest number gives "65535.map", ten bytes with the terminator, so the name always
    // fits. 7 gives "00007.map".
    char name[16];
    std::snprintf(name, sizeof name, "%05u.map", static_cast<unsigned>(number));
    return name;
}

}  // namespace worldgen
