/*
 * Maps each tile slot to a world's archive and draws, preloads or fetches single tiles from it.
 * SetTileSet or RefreshTileSet must have set a slot before its pictures can be reached. Tile
 * numbers start at 1, so tile n is frame n - 1, and 0 means no picture.
 */
#include "graphics/TileImageLib.h"

#include "app/Geometry.h"
#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"

DEFINE_CLASS_RECORD(TileImageLib, LObject)

namespace {
constexpr uint32_t kFirstWorldSlot = 200;
constexpr int32_t kWorlds = 14;
}  // namespace

void TileImageLib::SetTileSet(uint32_t slot, int32_t world) {
    // Asking for the world already set does nothing; RefreshTileSet rebuilds the handle in that
    // case.
    if (slot >= kSlots || world < -1 || world >= kWorlds || world_[slot] == world) return;
    world_[slot] = world;
    if (world != -1) RefreshTileSet(slot);
}

void TileImageLib::RefreshTileSet(uint32_t slot) {
    if (slot >= kSlots || world_[slot] < 0) return;
    // World 3 gives slot 203, entry 4.
    tileSet_[slot] = YPFObject(kFirstWorldSlot + static_cast<uint32_t>(world_[slot]), 4, 0);
    set_[slot] = true;
}

void TileImageLib::DrawTile(uint32_t slot, uint16_t tile, int32_t top, int32_t left) const {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    // Tile 0 is painted as a black 48 x 32 block, even for a slot with no tile set.
    if (tile == 0) {
        Rect r;
        MakeRect(r, left, top, left + 48, top + 32);
        canvas->SetColor(Color{0, 0, 0, 255});
        canvas->FillRect(&r);
        return;
    }
    if (ImageLib* lib = ImageLib::Instance(); lib && IsSet(slot)) lib->DrawFrame(tileSet_[slot], tile - 1, top, left);
}

void TileImageLib::PreloadTile(uint32_t slot, uint32_t tile) const {
    if (ImagePool* pool = ImagePool::Instance(); pool && IsSet(slot) && tile > 0)
        pool->PostLoad(tileSet_[slot], static_cast<int32_t>(tile - 1));
}

Image* TileImageLib::GetTileImage(uint32_t slot, uint32_t tile) const {
    ImageLib* lib = ImageLib::Instance();
    return lib && IsSet(slot) && tile > 0 ? lib->GetFrameImage(tileSet_[slot], static_cast<int32_t>(tile - 1)) : nullptr;
}
