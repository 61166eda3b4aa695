/*
 * Draws a block of map ground onto a canvas and requests the pictures such a block needs. Paint
 * works from the bottom up: black fill, tile layers, shadows of the still pieces, then the pieces
 * themselves with their depth. It changes global drawing state on the way (current canvas,
 * translucency, the image library's alpha setting), so its closing lines must run whenever its
 * opening ones did. Preload draws nothing and touches none of that state.
 */
#include "world/GroundPainter.h"

#include <vector>

#include "app/UserProfile.h"
#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "graphics/PixelMode.h"
#include "graphics/StaticObjImageLib.h"
#include "graphics/TileImageLib.h"
#include "world/MapData.h"
#include "world/TilePixels.h"

namespace {

// The ground's shadows sit just above the empty depth, beneath everything standing.
constexpr int16_t kShadowDepth = static_cast<int16_t>(0x8001);

// Clips a tile rectangle to the map; false means there is no map or no overlap, and callers then
// must not use the result.
bool MapTiles(const MapData* map, const Rect& tiles, Rect& out) {
    if (!map) return false;
    Rect whole{0, 0, static_cast<int32_t>(map->GetHeight()), static_cast<int32_t>(map->GetWidth())};
    return Rect::Intersect(tiles, whole, &out);
}

// The still pieces of the map table that the ground holds, meeting the rectangle (pixels).
std::vector<uint32_t> GroundPieces(const MapData& map, const Rect& pixels) {
    std::vector<uint32_t> entries, pieces;
    map.GetStaticsEntering(pixels, Rect{}, entries);
    const StaticObjImageLib* statics = StaticObjImageLib::Instance();
    for (uint32_t i : entries) {
        uint8_t animated = 0;
        uint16_t number = 0;
        map.GetStatic(i, &animated, &number, nullptr, nullptr);
        // Animated pieces and those on another layer are left out of the ground. Without the piece
        // library the list stays empty.
        if (animated == 0 && statics && statics->GetStillLayer(number) == 0) pieces.push_back(i);
    }
    return pieces;
}

}  // namespace

void GroundPainter::Paint(Canvas* target, const Rect& tiles) const {
    if (!target) return;
    ImageLib* lib = ImageLib::Instance();
    const uint32_t accepted = lib ? lib->GetAcceptAlphaReady() : 0;
    // Held at 0 while painting and put back at the end, since a block is kept and an incomplete
    // picture would stay in it.
    if (lib) lib->SetAcceptAlphaReady(0);
    Canvas* previous = Canvas::SetCurrent(target);
    SetTranslucency(1);

    // Canvas coordinates start at 0 while the tile rectangle is in map coordinates, so everything
    // drawn below subtracts the rectangle's top and left.
    Rect block{0, 0, tiles.Height() * kTileHeight, tiles.Width() * kTileWidth};
    Rect oldClip;
    target->SetClipRect(&block, &oldClip);
    target->ClearDepth(&block);
    // Tiles beyond the map edge show black, not what the canvas held before.
    target->SetDrawMode(DrawMode::Normal);
    target->SetDepthMode(DepthMode::Off);
    target->SetColor(Color{0, 0, 0, 255});
    target->FillRect(&block);

    Rect inMap;
    if (MapTiles(map_, tiles, inMap)) {
        const TileImageLib* tileLib = TileImageLib::Instance();
        for (int32_t row = inMap.top; row < inMap.bottom; ++row)
            for (int32_t column = inMap.left; column < inMap.right; ++column) {
                const TileCell* cell = map_->GetTileCell(column, row);
                // Layers go on in ascending order, each over the one before; tile number 0 means
                // nothing on that layer.
                for (uint32_t layer = 0; cell && tileLib && layer < 3; ++layer) {
                    if (cell->tiles[layer] == 0) continue;
                    target->SetDrawMode(DrawMode::Normal);
                    target->SetDepthMode(DepthMode::Off);
                    // With a rectangle starting at column 10, map column 12 lands two tile widths
                    // from the canvas's left edge.
                    tileLib->DrawTile(layer, cell->tiles[layer], (row - tiles.top) * kTileHeight,
                                      (column - tiles.left) * kTileWidth);
                }
            }
    }

    const StaticObjImageLib* statics = StaticObjImageLib::Instance();
    if (map_ && statics) {
        const std::vector<uint32_t> pieces = GroundPieces(*map_, TileRectToPixels(tiles));
        const int32_t top = tiles.top * kTileHeight, left = tiles.left * kTileWidth;
        // All shadows are drawn before any piece, so that no shadow darkens a neighbouring piece.
        // They write no depth, which leaves the depth plane to the pieces.
        for (uint32_t i : pieces) {
            uint16_t number = 0;
            int16_t x = 0, y = 0;
            map_->GetStatic(i, nullptr, &number, &x, &y);
            target->SetDepthMode(DepthMode::Constant);
            target->SetDepth(kShadowDepth);
            target->SetDepthWrite(0);
            statics->DrawStillShadow(number, y - top, x - left);
        }
        for (uint32_t i : pieces) {
            uint16_t number = 0;
            int16_t x = 0, y = 0;
            map_->GetStatic(i, nullptr, &number, &x, &y);
            target->SetDepthMode(DepthMode::PerPixel);
            target->SetDepthWrite(1);
            // The offset matches GameObject::GetDepth, so pieces and objects sort together: row
            // 3300 gives 3300 * 5 - 16000 = 500 in both.
            target->SetDepthOffset(PieceDepth(y));
            statics->DrawStill(number, y - top, x - left);
        }
    }

    target->SetDepthMode(DepthMode::Off);
    target->SetDepthWrite(0);
    target->SetDepthOffset(0);
    target->SetClipRect(&oldClip, nullptr);
    Canvas::SetCurrent(previous);
    if (lib) lib->SetAcceptAlphaReady(accepted);
    const UserProfile* profile = UserProfile::Instance();
    // Translucency is set from the user's profile, not from a value saved at the start; without a
    // profile it stays at 1.
    SetTranslucency(profile ? profile->alphaBlending : 1);
}

void GroundPainter::Preload(const Rect& tiles) const {
    Rect inMap;
    // A rectangle wholly off the map requests nothing, not even pieces. Past this point the map is
    // known to be non-null.
    if (!MapTiles(map_, tiles, inMap)) return;
    if (const TileImageLib* tileLib = TileImageLib::Instance()) {
        for (int32_t row = inMap.top; row < inMap.bottom; ++row)
            for (int32_t column = inMap.left; column < inMap.right; ++column) {
                const TileCell* cell = map_->GetTileCell(column, row);
                for (uint32_t layer = 0; cell && layer < 3; ++layer)
                    if (cell->tiles[layer] != 0) tileLib->PreloadTile(layer, cell->tiles[layer]);
            }
    }
    const StaticObjImageLib* statics = StaticObjImageLib::Instance();
    if (!statics) return;
    std::vector<uint32_t> entries;
    // Unlike Paint, this takes the pieces of every layer and the animated ones too, so more is
    // requested than the ground alone draws.
    map_->GetStaticsEntering(TileRectToPixels(tiles), Rect{}, entries);
    for (uint32_t i : entries) {
        uint8_t animated = 0;
        uint16_t number = 0;
        map_->GetStatic(i, &animated, &number, nullptr, nullptr);
        if (animated == 0)
            statics->PreloadStill(number);
        else
            statics->PreloadAnimated(number);
    }
}
