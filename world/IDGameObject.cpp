/*
 * Keeps the tile, pixel position and name of an object and tells its observers when the tile
 * changes or the object goes. Observers such as labels rely on these notices rather than asking
 * again.
 */
#include "world/IDGameObject.h"

#include <algorithm>

#include <string>

#include "app/Message.h"
#include "app/UITrace.h"
#include "platform/Text.h"
#include "world/TilePixels.h"

DEFINE_CLASS_RECORD(IDGameObject, GameObject)

IDGameObject::IDGameObject(uint32_t id, const char16_t* name, int32_t tileX, int32_t tileY)
    : GameObject(TileToPixelX(tileX), TileToPixelY(tileY)), id_(id) {
    MakePoint(tile_, tileX, tileY);
    platform::WCopy(name_, kMaxName + 1, name ? name : u"");
}

void IDGameObject::Dispose() {
    Message message(kRemoved);
    Notify(&message);
    GameObject::Dispose();
}

// A call for the tile already held returns before the pixel move, so movePixels does not recentre
// an object standing off its centre.
void IDGameObject::SetTile(int32_t x, int32_t y, bool movePixels) {
    if (tile_.x == x && tile_.y == y) return;
    const Point old = tile_;
    MakePoint(tile_, x, y);
    if (movePixels) SetPosition(TileToPixelX(x), TileToPixelY(y));
    if (UITrace::IsOn())
        UITrace::Record("tile " + std::to_string(id_) + " " + std::to_string(x) + " " + std::to_string(y));
    Message message(kTileChanged);
    message.AddPoint(u"Old", old);
    message.AddPoint(u"New", tile_);
    Notify(&message);
}

void IDGameObject::GetName(char16_t* out) const { std::copy_n(name_, kMaxName + 1, out); }
