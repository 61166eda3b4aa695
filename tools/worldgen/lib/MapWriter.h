// Map entries ("%05d.map" of the Map archives) and the mark list (Basic.dat entry 18).
//
// Map entry, little-endian: u16 tile sets x 3, u8 width w, u8 height h, u16 block grid
// [bh][bw] (bw = (w - 1) / 2 + 1, bh = (h - 1) / 4 + 1; none when w or h is 0), tile records
// [h][w] {u16 tiles x 3, u32 flags}, then three tables, each a u32 count and its entries:
// objects {u8 kind, u16 number, i16 x, i16 y}, effects {u16 number, i16 x, i16 y, u16 argument},
// multi-state objects {u16 x 4}.
// Mark list: u16 (unused), u32 count, records {u16 map, u16 x, u16 y}.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace worldgen {

struct MapTile {
    uint16_t tiles[3] = {};
    uint32_t flags = 0;
};

struct MapObject {
    uint8_t kind = 0;  // 1 animated, 0 a still piece
    uint16_t number = 0;
    int16_t x = 0;  // map pixels
    int16_t y = 0;
};

struct MapEffect {
    uint16_t number = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t argument = 0;
};

struct MapMultiState {
    uint16_t values[4] = {};  // object number, ?, pixel x, pixel y
};

struct MapLayout {
    uint16_t tileSets[3] = {};
    uint8_t width = 0;
    uint8_t height = 0;
    // bh x bw cells, row by row; missing cells are written as 0.
    std::vector<uint16_t> blockGrid;
    // h x w records, row by row; missing records are written as zeros.
    std::vector<MapTile> tiles;
    std::vector<MapObject> objects;
    std::vector<MapEffect> effects;
    std::vector<MapMultiState> multiStates;

    uint32_t BlockGridWidth() const { return width && height ? (width - 1u) / 2 + 1 : 0; }
    uint32_t BlockGridHeight() const { return width && height ? (height - 1u) / 4 + 1 : 0; }
    MapTile& At(int x, int y) { return tiles[static_cast<size_t>(y) * width + static_cast<size_t>(x)]; }
    const MapTile& At(int x, int y) const { return tiles[static_cast<size_t>(y) * width + static_cast<size_t>(x)]; }
};

struct MarkRecord {
    uint16_t map = 0;
    uint16_t x = 0;
    uint16_t y = 0;
};

// Basic.dat entry of the mark list.
constexpr int kMarkListEntry = 18;

std::vector<uint8_t> BuildMapEntry(const MapLayout& map);
// `count` overrides the record count written (a damaged list), when not negative.
std::vector<uint8_t> BuildMarkList(const std::vector<MarkRecord>& marks, int64_t count = -1);
// "%05d.map".
std::string MapEntryName(uint16_t number);

}  // namespace worldgen
