/*
 * Shows an item on the ground, answers hit tests for it and sends the pick-up request. Drawing
 * uses the ground frame, while the bounds and the current image come from the icon, looked up on
 * each call through a temporary animation player. PickUp only sends a packet and leaves the object
 * as it is.
 */
#include "world/ItemObject.h"

#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFObject.h"
#include "graphics/YPFState.h"
#include "net/packets/CGetPacket.h"
#include "ui/core/ColorOfType.h"
#include "world/MapPane.h"
#include "world/TilePixels.h"

DEFINE_CLASS_RECORD(ItemObject, IDGameObject)

namespace {

// The icon's object and what a fresh animation player of it (state 0) shows.
YPFObject IconOf(uint16_t icon, YPFDrawInfo& info) {
    // The sum is cut to 16 bits: icon 0x8005 plus 0x8000 is 0x10005, which leaves object 5.
    const YPFObject object(ItemObject::kIconSlot, ItemObject::kIconEntry, static_cast<uint16_t>(icon + 0x8000));
    const YPFState player(object.slot, object.entry, object.object, 0);
    player.GetDrawInfo(info);
    return object;
}

}  // namespace

ItemObject::ItemObject(uint16_t icon, uint32_t id, const char16_t* name, int32_t tileX, int32_t tileY,
                       uint8_t colourIndex, uint32_t coloured)
    : IDGameObject(id, name, tileX, tileY), icon_(icon), colourIndex_(colourIndex), coloured_(coloured != 0) {
    layer_ = 0;
    z_ = kGroundZ;
}

void ItemObject::GetIconAndColor(uint16_t* icon, Color* color) const {
    if (icon) *icon = icon_;
    if (color) *color = GetColorOfType(kItemColorTable, coloured_ ? colourIndex_ : kPlainColorIndex);
}

void ItemObject::PickUp() {
    auto* packet = new CGetPacket();
    packet->objectId = id_;
    MapPane::Send(packet);
}

Image* ItemObject::GetCurrentImage() {
    ImageLib* lib = ImageLib::Instance();
    if (!lib) return nullptr;
    YPFDrawInfo info;
    const YPFObject icon = IconOf(icon_, info);
    return lib->GetDrawInfoImage(icon, info);
}

void ItemObject::GetBounds(Rect& out) {
    out = Rect{};
    ImageLib* lib = ImageLib::Instance();
    if (!lib) return;
    YPFDrawInfo info;
    const YPFObject icon = IconOf(icon_, info);
    lib->GetDrawInfoRect(icon, info, out);
}

// Tests the item's tile and not its picture, so an icon reaching into the rectangle from a tile
// outside it does not count.
bool ItemObject::IsOutside(const Rect& rect) { return !Rect::Contains(tile_.y, tile_.x, PixelRectToTiles(rect)); }

void ItemObject::Draw(int32_t offsetTop, int32_t offsetLeft) {
    Canvas* canvas = Canvas::GetCurrent();
    ImageLib* lib = ImageLib::Instance();
    if (!canvas || !lib) return;
    canvas->SetDrawMode(DrawMode::Normal);
    // Flat on the ground: whatever is drawn later on this spot covers it.
    canvas->SetDepthMode(DepthMode::Constant);
    canvas->SetDepth(kGroundZ);
    canvas->SetDepthWrite(0);
    lib->DrawFrame(YPFObject(kIconSlot, kGroundEntry, 0), GetGroundFrame(), position_.y + offsetTop,
                   position_.x + offsetLeft);
    // The canvas is shared: the closed depth writes and the constant depth must not carry over to
    // the next object drawn.
    canvas->SetDepthWrite(1);
    canvas->SetDepthMode(DepthMode::PerPixel);
}
