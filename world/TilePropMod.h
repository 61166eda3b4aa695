// A window of per-tile flag overrides that moves with the view: objects that block the way for
// a while set the block bit on the tiles under them without touching the map. Each cell holds
// the bits to add to its tile's flags; the window forgets what scrolls out of it.
#pragma once

#include <cstdint>
#include <vector>

#include "app/Geometry.h"
#include "world/MapData.h"

class TilePropMod {
public:
    static constexpr int32_t kUnset = -30000;

    TilePropMod(int32_t width, int32_t height, const MapData* map);

    // Moves the window and clears every cell.
    void SetOrigin(int32_t x, int32_t y);
    // Direction 0 north, 1 east, 2 south, 3 west; 4 to 7 north-east, south-east, south-west,
    // north-west as two steps. Cells keep their tiles; those leaving the window are lost.
    void Scroll(int32_t direction);
    // The map's record of the tile (zeros outside the map) with the cell's bits added.
    void GetTileProps(int32_t x, int32_t y, TileCell& out) const;
    // Tiles outside the window are left alone.
    void SetBits(int32_t x, int32_t y, const uint32_t* bits);
    void ClearBits(int32_t x, int32_t y, uint32_t bits);

    Point GetOrigin() const { return origin_; }
    // The cell's mask; 0 outside the window.
    uint32_t GetCell(int32_t x, int32_t y) const;

private:
    uint32_t* Cell(int32_t x, int32_t y);
    void Shift(int32_t dx, int32_t dy);

    const MapData* map_;
    Point origin_{kUnset, kUnset};
    int32_t width_;
    int32_t height_;
    std::vector<uint32_t> cells_;
};
