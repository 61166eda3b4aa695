/*
 * Shows an object in one of several image states by asking a state player for its current frame
 * and drawing that from the picture or shadow entry. MultiStateObjectImp creates the player but
 * does not delete it; the object holding it as animation_ does, so Dispose drops the imp before
 * calling the base. IDMultiStateObject also clears its footprint on the map before the shown frame
 * changes or goes away.
 */
#include "world/MultiStateObject.h"

#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "graphics/StaticObjImageLib.h"
#include "graphics/YPFState.h"
#include "world/MapPane.h"
#include "world/TilePixels.h"

DEFINE_CLASS_RECORD(MultiStateObject, GameObject)
DEFINE_CLASS_RECORD(IDMultiStateObject, IDGameObject)

// ---- MultiStateObjectImp ----------------------------------------------------------------

MultiStateObjectImp::MultiStateObjectImp(uint32_t code, uint8_t state, FunctionObject* frameListener) {
    // The constructor owns the listener from the call on. With no player to take it over, it has
    // to be deleted here, and player_ stays null, which the other methods test.
    if (code > StaticObjImageLib::kMaxId) {
        delete frameListener;
        return;
    }
    // Code 3042 gives the fourth World archive, kFirstSlot + 3, and object 42.
    const uint32_t slot = StaticObjImageLib::kFirstSlot + code / 1000;
    const auto object = static_cast<uint16_t>(code % 1000);
    image_.Set(slot, 0, object);
    shadow_.Set(slot, 1, object);
    player_ = new YPFState(slot, 0, object, state, frameListener);
}

Image* MultiStateObjectImp::GetCurrentImage() {
    ImageLib* lib = ImageLib::Instance();
    if (!player_ || !lib) return nullptr;
    YPFDrawInfo info;
    player_->GetDrawInfo(info);
    return lib->GetDrawInfoImage(image_, info);
}

void MultiStateObjectImp::GetBounds(Rect& out) {
    out = Rect{};
    ImageLib* lib = ImageLib::Instance();
    if (!player_ || !lib) return;
    YPFDrawInfo info;
    player_->GetDrawInfo(info);
    // A failed lookup may have touched the rectangle, so it is emptied again.
    if (!lib->GetDrawInfoRect(image_, info, out)) out = Rect{};
}

void MultiStateObjectImp::Draw(const Point& position, int32_t offsetTop, int32_t offsetLeft) {
    ImageLib* lib = ImageLib::Instance();
    if (!player_ || !lib) return;
    YPFDrawInfo info;
    player_->GetDrawInfo(info);
    lib->DrawState(image_, info, position.y + offsetTop, position.x + offsetLeft);
}

void MultiStateObjectImp::DrawShadow(const Point& position, int32_t offsetTop, int32_t offsetLeft) {
    ImageLib* lib = ImageLib::Instance();
    if (!player_ || !lib) return;
    if (Canvas* canvas = Canvas::GetCurrent()) canvas->SetDrawMode(DrawMode::Shadow);
    YPFDrawInfo info;
    player_->GetDrawInfo(info);
    lib->DrawState(shadow_, info, position.y + offsetTop, position.x + offsetLeft);
}

int16_t MultiStateObjectImp::GetHeight() {
    ImageLib* lib = ImageLib::Instance();
    if (!player_ || !lib) return 0;
    YPFDrawInfo info;
    player_->GetDrawInfo(info);
    // The height comes from the frame number alone, unlike the box and the picture, which use the
    // whole draw info.
    return lib->GetZHeight(image_, info.frame);
}

// ---- MultiStateObject -------------------------------------------------------------------

void MultiStateObject::Dispose() {
    // The imp only borrows the player that the base's Dispose deletes, so it must not outlive it.
    DropImp();
    GameObject::Dispose();
}

bool MultiStateObject::IsOutside(const Rect& rect) {
    Rect box;
    GetBounds(box);
    // The frame's box is relative to the object; shifting it by the position puts it in the same
    // map pixels as the rectangle.
    Rect::Offset(box, position_.x, position_.y);
    return !Rect::Intersect(box, rect, nullptr);
}

// ---- IDMultiStateObject -----------------------------------------------------------------

IDMultiStateObject::IDMultiStateObject(uint16_t code, uint8_t state, uint32_t id, int32_t tileX, int32_t tileY)
    : MultiStateShown(code, state, id, u"", tileX, tileY) {
    // Marked and unmarked at once: the server alone decides where one may walk.
    Footprint(true);
    Footprint(false);
}

void IDMultiStateObject::Footprint(bool on) {
    if (MapPane* map = MapPane::Instance()) map->SetFootprint(this, on);
}

void IDMultiStateObject::SetState(uint8_t state) {
    // The footprint follows the shown frame, so it is cleared while the old state's frame is still
    // the current one. The new state is not marked.
    Footprint(false);
    if (animation_) animation_->SetState(state);
}

uint16_t IDMultiStateObject::GetState() const { return animation_ ? animation_->GetState() : 0; }

void IDMultiStateObject::Dispose() {
    // This must come before DropImp, after which GetFrameImage returns null and the covered tiles
    // can no longer be worked out from the frame.
    Footprint(false);
    DropImp();
    IDGameObject::Dispose();
}

bool IDMultiStateObject::IsOutside(const Rect& rect) {
    return !Rect::Contains(tile_.y, tile_.x, PixelRectToTiles(rect));
}
