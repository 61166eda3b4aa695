/*
 * Lays extra flag bits over the map's tile records, in a row-by-row grid whose first cell is the
 * tile at origin_. Access by tile goes through Cell, which gives null outside the window, so
 * writes there do nothing and reads give 0. Until SetOrigin places the window it lies at kUnset,
 * far from the map's tiles.
 */
#include "world/TilePropMod.h"

#include <algorithm>


TilePropMod::TilePropMod(int32_t width, int32_t height, const MapData* map)
    : map_(map), width_(std::max(width, 0)), height_(std::max(height, 0)),
      cells_(static_cast<size_t>(width_) * height_, 0) {}

void TilePropMod::SetOrigin(int32_t x, int32_t y) {
    MakePoint(origin_, x, y);
    std::fill(cells_.begin(), cells_.end(), 0u);
}

uint32_t* TilePropMod::Cell(int32_t x, int32_t y) {
    // With the origin at (10, 20) and a width of 5, tile (12, 21) is column 2 of row 1, index 7.
    const int32_t cx = x - origin_.x, cy = y - origin_.y;
    if (cx < 0 || cy < 0 || cx >= width_ || cy >= height_) return nullptr;
    return &cells_[static_cast<size_t>(cy) * width_ + cx];
}

uint32_t TilePropMod::GetCell(int32_t x, int32_t y) const {
    const uint32_t* cell = const_cast<TilePropMod*>(this)->Cell(x, y);
    return cell ? *cell : 0;
}

// The window moves by (dx, dy) tiles: each cell takes the value of the cell that held its
// tile, and cells whose tile was outside the old window are cleared.
void TilePropMod::Shift(int32_t dx, int32_t dy) {
    // A second buffer is needed: with a negative dx or dy, copying in place would overwrite cells
    // before they are read. With dx 1, column 0 takes column 1, and the last column has no source
    // and stays 0.
    std::vector<uint32_t> moved(cells_.size(), 0);
    for (int32_t y = 0; y < height_; ++y) {
        const int32_t sy = y + dy;
        if (sy < 0 || sy >= height_) continue;
        for (int32_t x = 0; x < width_; ++x) {
            const int32_t sx = x + dx;
            if (sx < 0 || sx >= width_) continue;
            moved[static_cast<size_t>(y) * width_ + x] = cells_[static_cast<size_t>(sy) * width_ + sx];
        }
    }
    cells_.swap(moved);
    origin_.x += dx;
    origin_.y += dy;
}

void TilePropMod::Scroll(int32_t direction) {
    switch (direction) {
        case 0: Shift(0, -1); break;
        case 1: Shift(1, 0); break;
        case 2: Shift(0, 1); break;
        case 3: Shift(-1, 0); break;
        case 4: Shift(0, -1); Shift(1, 0); break;
        case 5: Shift(0, 1); Shift(1, 0); break;
        case 6: Shift(0, 1); Shift(-1, 0); break;
        case 7: Shift(0, -1); Shift(-1, 0); break;
        default: break;
    }
}

void TilePropMod::GetTileProps(int32_t x, int32_t y, TileCell& out) const {
    const TileCell* cell = map_ ? map_->GetTileCell(x, y) : nullptr;
    // The record is copied, so the added bits never reach the map; a tile without a record can
    // still carry bits.
    out = cell ? *cell : TileCell{};
    out.flags |= GetCell(x, y);
}

void TilePropMod::SetBits(int32_t x, int32_t y, const uint32_t* bits) {
    if (uint32_t* cell = Cell(x, y); cell && bits) *cell |= *bits;
}

void TilePropMod::ClearBits(int32_t x, int32_t y, uint32_t bits) {
    if (uint32_t* cell = Cell(x, y)) *cell &= ~bits;
}
