// Tile and pixel coordinates of the world view: a tile is 48 pixels wide and 32 high, and tile
// (x, y) has its centre at pixel (x * 48 + 24, y * 32 + 16). Divisions truncate toward zero, so
// a pixel a little left of or above the map still lies in tile 0.
#pragma once

#include <cstdint>

#include "app/Geometry.h"

constexpr int32_t kTileWidth = 48;
constexpr int32_t kTileHeight = 32;

constexpr int32_t TileToPixelX(int32_t x) { return x * kTileWidth + kTileWidth / 2; }
constexpr int32_t TileToPixelY(int32_t y) { return y * kTileHeight + kTileHeight / 2; }
constexpr int32_t PixelToTileX(int32_t px) { return px / kTileWidth; }
constexpr int32_t PixelToTileY(int32_t py) { return py / kTileHeight; }

inline Rect PixelRectToTiles(const Rect& pixels) {
    return Rect{pixels.top / kTileHeight, pixels.left / kTileWidth, pixels.bottom / kTileHeight,
                pixels.right / kTileWidth};
}

inline Rect TileRectToPixels(const Rect& tiles) {
    return Rect{tiles.top * kTileHeight, tiles.left * kTileWidth, tiles.bottom * kTileHeight,
                tiles.right * kTileWidth};
}
