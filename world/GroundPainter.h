// Paints the ground of a tile rectangle of a map (the three tile layers and the still pieces
// that belong to the ground, with their shadows and depth) and asks the loader ahead for what
// that takes. The ground cache is filled with it block by block.
#pragma once

#include "app/Geometry.h"

class Canvas;
class MapData;

class GroundPainter {
public:
    explicit GroundPainter(const MapData* map) : map_(map) {}

    // The canvas's top-left is the rectangle's top-left tile; tiles outside the map stay black.
    // Only complete frames are drawn, so a half-loaded picture never stays in a block.
    void Paint(Canvas* target, const Rect& tiles) const;
    void Preload(const Rect& tiles) const;

    // The depth at which a piece standing on map pixel row y is drawn (as an object there).
    static int16_t PieceDepth(int32_t y) { return static_cast<int16_t>(y * 5 - 16000); }

private:
    const MapData* map_;
};
