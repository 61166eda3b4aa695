// The ground tiles, 48 x 32 pixels: three tile-set slots, each naming a World archive whose
// entry 4 holds the set (frame = tile number - 1).
#pragma once

#include <cstdint>

#include "app/LObject.h"
#include "app/Singleton.h"
#include "graphics/YPFObject.h"

class Image;

class TileImageLib : public Singleton<TileImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr uint32_t kSlots = 3;

    // Slot 0..2, world 0..13 or -1 (none). Other numbers are ignored.
    void SetTileSet(uint32_t slot, int32_t world);
    int32_t GetWorld(uint32_t slot) const { return slot < kSlots ? world_[slot] : -1; }
    // Tile 0 fills the cell black; other tiles draw frame tile - 1 of the slot's set, nothing on
    // a slot never set.
    void DrawTile(uint32_t slot, uint16_t tile, int32_t top, int32_t left) const;
    void PreloadTile(uint32_t slot, uint32_t tile) const;
    Image* GetTileImage(uint32_t slot, uint32_t tile) const;
    void RefreshTileSet(uint32_t slot);

private:
    bool IsSet(uint32_t slot) const { return slot < kSlots && set_[slot]; }

    int32_t world_[kSlots] = {-1, -1, -1};
    YPFObject tileSet_[kSlots];
    bool set_[kSlots] = {};
};
