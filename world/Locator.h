// What the mouse points at over the world: nothing, a tile, an object or a direction.
#pragma once

#include <cstdint>

#include "app/LObject.h"

class GameObject;

class Locator : public LObject {
public:
    enum Kind : int32_t { Nothing = -1, Tile = 0, Object = 1, Direction = 2 };

    void Clear() { kind = Nothing; value = 0; column = 0; object = nullptr; }
    void SetTile(int32_t x, int32_t y) { kind = Tile; value = static_cast<uint32_t>(y); column = x; object = nullptr; }
    void SetObject(GameObject* o) { kind = Object; value = 0; column = 0; object = o; }
    void SetDirection(uint32_t d) { kind = Direction; value = d; column = 0; object = nullptr; }

    // Equal kinds, and then the same tile, object or direction (always for nothing).
    bool IsSame(const Locator& other) const;

    int32_t kind = Nothing;
    // The tile row (kind 0) or the direction (kind 2).
    uint32_t value = 0;
    // The tile column (kind 0).
    int32_t column = 0;
    // The object (kind 1).
    GameObject* object = nullptr;
};
