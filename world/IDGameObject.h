// A world object the server knows: its 32-bit id, the tile it stands on and its name. The
// registry files these by id and by tile, following their 'IGtc' notices.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/GameObject.h"

class IDGameObject : public GameObject {
public:
    DECLARE_CLASS_RECORD()

    // After the tile changed (and after the pixel move, when one was asked for): "Old", "New".
    static constexpr uint32_t kTileChanged = 'IGtc';
    // When the object is disposed, before its animation player goes.
    static constexpr uint32_t kRemoved = 'IGrm';
    static constexpr size_t kMaxName = 255;

    // Placed at the centre of the tile; a null name is an empty one, a longer one is cut.
    IDGameObject(uint32_t id, const char16_t* name, int32_t tileX, int32_t tileY);

    void Dispose() override;
    virtual void SetTile(int32_t x, int32_t y, bool movePixels);
    // Where labels, damage numbers and speech balloons attach.
    virtual void GetLabelPosition(Point& out) = 0;

    uint32_t GetID() const { return id_; }
    void GetTile(Point& out) const { out = tile_; }
    Point CurrentTile() const { return tile_; }
    // Copies the name with its terminator into a buffer of kMaxName + 1 units.
    void GetName(char16_t* out) const;
    const char16_t* Name() const { return name_; }

protected:
    uint32_t id_;
    Point tile_;
    char16_t name_[kMaxName + 1] = {};
};
