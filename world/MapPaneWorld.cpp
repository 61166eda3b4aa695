// The map screen's world services: objects entering and leaving the view, requests for unknown
// objects, the step and line rules, the footprints of multi-state objects, and drawing.
#include <cmath>
#include <cstdlib>

#include "app/BlackHole.h"
#include "app/PaneManLink.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "graphics/Screen.h"
#include "graphics/StaticObjImageLib.h"
#include "graphics/YPFState.h"
#include "net/packets/CPutRequestPacket.h"
#include "platform/Clock.h"
#include "ui/core/PaneMan.h"
#include "world/Direction.h"
#include "world/GroundPainter.h"
#include "world/IDGameObject.h"
#include "world/ItemObject.h"
#include "world/MapData.h"
#include "world/MapDrawFuncs.h"
#include "world/MapFadeImage.h"
#include "world/MultiStateObject.h"
#include "world/MapPane.h"
#include "world/SoundObject.h"
#include "world/MonsterObject.h"
#include "world/MoveDestObject.h"
#include "world/StaticObject.h"
#include "world/Status.h"
#include "world/TilePixels.h"
#include "world/TilePropMod.h"
#include "world/UserObject.h"

// ---- Objects ----------------------------------------------------------------------------

namespace {

// The UI trace's line of another object of the server coming or going: its class, id and tile.
// The player's own character has its own line.
void TraceObject(const char* what, GameObject* object) {
    if (!UITrace::IsOn() || !object->IsKindOf(&IDGameObject::classRecord) ||
        object->IsKindOf(&UserObject::classRecord))
        return;
    auto* identified = static_cast<IDGameObject*>(object);
    const char* kind = object->IsKindOf(&HumanObject::classRecord)          ? "human"
                       : object->IsKindOf(&MonsterObject::classRecord)      ? "monster"
                       : object->IsKindOf(&ItemObject::classRecord)         ? "item"
                       : object->IsKindOf(&IDMultiStateObject::classRecord) ? "multistate"
                                                                             : "object";
    Point tile;
    identified->GetTile(tile);
    UITrace::Record(std::string(what) + " " + kind + " " + std::to_string(identified->GetID()) + " " +
                    std::to_string(tile.x) + " " + std::to_string(tile.y));
}

}  // namespace

void MapPane::AddObject(GameObject* object) {
    if (!object) return;
    objects_->Add(object);
    TraceObject("added", object);
}

void MapPane::RemoveObject(GameObject* object) {
    if (!object) return;
    TraceObject("removed", object);
    // Also when the view or the map moves on: no item selected stays behind.
    DropFromItemSelection(object);
    if (locator_.kind == Locator::Object && locator_.object == object) SetLocator(nullptr);
    if (auto* identified = dynamic_cast<IDGameObject*>(object)) {
        dying_.erase(identified->GetID());
        if (targetId_ == identified->GetID()) targetId_ = 0;
    }
    // Disposing an object with an id tells its observers that it goes ('IGrm').
    object->Dispose();
    objects_->Remove(object);
    effects_.Forget(object);
    if (BlackHole* bin = BlackHole::Instance())
        bin->Put(object);
    else
        delete object;
}

void MapPane::RemoveObjectByID(uint32_t id) { RemoveObject(objects_->FindByID(id)); }

void MapPane::AddSound(uint32_t sound, uint16_t z, int32_t x, int32_t y, const EffectRunner* maker) {
    if (!effects_.MakeRoom(maker)) return;
    auto* object = new SoundObject(sound, z, x, y);
    AddObject(object);
    effects_.SoundMade(object);
}

bool MapPane::RemoveIfOutOfView(GameObject* object) {
    if (!object) return false;
    Point tile;
    if (auto* identified = dynamic_cast<IDGameObject*>(object)) {
        identified->GetTile(tile);
    } else {
        Point pixel;
        object->GetPosition(pixel);
        MakePoint(tile, PixelToTileX(pixel.x), PixelToTileY(pixel.y));
    }
    Rect view;
    GetViewRectClipped(view);
    if (Rect::Contains(tile.y, tile.x, PixelRectToTiles(view))) return false;
    RemoveObject(object);
    return true;
}

void MapPane::DisposeOutside(const Rect& pixels) {
    DisposeOutOfFunc func(pixels);
    objects_->IterateDrawingOrder(func);
}

void MapPane::SpawnStaticObjects(const Rect& now, const Rect& old) {
    if (!map_) return;
    std::vector<uint32_t> entering;
    map_->GetStaticsEntering(now, old, entering);
    const StaticObjImageLib* statics = StaticObjImageLib::Instance();
    for (uint32_t i : entering) {
        uint8_t kind = 0;
        uint16_t number = 0;
        int16_t x = 0, y = 0;
        if (!map_->GetStatic(i, &kind, &number, &x, &y)) continue;
        // Still pieces of the ground are in the ground cache's blocks.
        if (kind == 0 && (!statics || statics->GetStillLayer(number) == 0)) continue;
        AddObject(new StaticObject(kind, number, x, y));
    }
}

void MapPane::SpawnMultiStateObjects(const Rect& now, const Rect& old) {
    if (!map_) return;
    // The map's multi-state table yields no entries: the server places these objects.
    std::vector<uint32_t> entering;
    map_->GetMultiStatesEntering(now, old, entering);
}

void MapPane::RequestObject(uint32_t id) {
    const uint32_t now = Ticks();
    // Unsigned differences: the counter's wrap never blocks a request. Expired entries block
    // nothing, so they go here: ids a server names and never places must not pile up.
    std::erase_if(requests_, [&](const Request& r) { return now - r.tick > kRequestMs; });
    for (const Request& r : requests_)
        if (r.id == id) return;
    requests_.push_back({id, now});
    auto* packet = new CPutRequestPacket();
    packet->objectId = id;
    Send(packet);
}

// ---- Rules ------------------------------------------------------------------------------

bool MapPane::IsTileOccupied(const Point& tile) const { return objects_->FindAtTile(tile, nullptr); }

void MapPane::GetTileProps(int32_t x, int32_t y, TileCell& out) const {
    if (!map_ || !map_->GetTileCell(x, y)) {
        out = TileCell{};
        out.flags = MapData::kBlocked;
        return;
    }
    if (overlay_) {
        overlay_->GetTileProps(x, y, out);
    } else {
        out = *map_->GetTileCell(x, y);
    }
}

bool MapPane::CanMoveTo(const Point& from, const Point& to) const {
    if (IsTileOccupied(to)) return false;
    if (const Status* status = Status::Instance(); status && status->IsFreeMovement()) return true;
    TileCell target, source;
    GetTileProps(to.x, to.y, target);
    if (target.flags & MapData::kBlocked) return false;
    GetTileProps(from.x, from.y, source);
    if (!(source.flags & MapData::kLeaveMask)) return true;
    Point step;
    MakePoint(step, to.x - from.x, to.y - from.y);
    const int32_t d = GetDirectionOfStep(step);
    return (source.extra & (1u << (16 + d))) == 0;
}

bool MapPane::IsLineClear(const Point& a, const Point& b) const {
    auto blocks = [this](int32_t x, int32_t y) {
        const TileCell* cell = map_ ? map_->GetTileCell(x, y) : nullptr;
        return !cell || (cell->flags & MapData::kBlocksLine) != 0;
    };
    if (a.x == b.x) {
        for (int32_t y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
            if (blocks(a.x, y)) return false;
        return true;
    }
    const int32_t dx = b.x - a.x, dy = b.y - a.y;
    if (std::abs(dy) > std::abs(dx)) {
        const auto m = static_cast<float>(static_cast<double>(dx) / dy);
        const auto c = static_cast<float>(a.x - a.y * static_cast<double>(m));
        for (int32_t y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
            if (blocks(static_cast<int32_t>(std::trunc(y * static_cast<double>(m) + c + 0.0001)), y)) return false;
    } else {
        const auto m = static_cast<float>(static_cast<double>(dy) / dx);
        const auto c = static_cast<float>(a.y - a.x * static_cast<double>(m));
        for (int32_t x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x)
            if (blocks(x, static_cast<int32_t>(std::trunc(x * static_cast<double>(m) + c + 0.0001)))) return false;
    }
    return true;
}

void MapPane::SetFootprint(GameObject* object, bool on) {
    if (!object || !overlay_) return;
    Rect bounds;
    object->GetBounds(bounds);
    Point at;
    object->GetPosition(at);
    Rect placed = bounds;
    Rect::Offset(placed, at.x, at.y);
    Rect view, inside;
    GetViewRectClipped(view);
    if (!Rect::Intersect(placed, view, &inside)) return;
    const Image* frame = object->GetFrameImage(0);
    if (!frame || !frame->GetDepthPlane()) return;
    const int16_t* depth = frame->GetDepthPlane();
    const int32_t b = bounds.top;
    for (int32_t i = inside.top - placed.top; i < inside.bottom - placed.top && i < frame->GetHeight(); ++i)
        for (int32_t j = inside.left - placed.left; j < inside.right - placed.left && j < frame->GetWidth(); ++j) {
            const int32_t d = depth[static_cast<size_t>(i) * frame->GetPitch() + j];
            if (d == -32768) continue;
            const int32_t h = (3 * d - (b + i)) / 2;
            if (h >= 24) continue;
            const int32_t y = placed.top + i + (3 * d + b + i) / 2, x = placed.left + j;
            if (!Rect::Contains(y, x, placed)) continue;
            const uint32_t bit = MapData::kBlocked;
            if (on)
                overlay_->SetBits(x / kTileWidth, y / kTileHeight, &bit);
            else
                overlay_->ClearBits(x / kTileWidth, y / kTileHeight, bit);
        }
}

// ---- Drawing ----------------------------------------------------------------------------

void MapPane::PaintGround(Canvas* target, const Rect& tiles) { GroundPainter(map_.get()).Paint(target, tiles); }

void MapPane::PreloadArea(const Rect& tiles) { GroundPainter(map_.get()).Preload(tiles); }

namespace {

// The shake's offsets, {vertical, horizontal}, shrinking to none at the last step.
constexpr Point kQuakeTable[MapPane::kQuakeSteps] = {{-12, -15}, {9, 12}, {-7, -9}, {5, 7}, {-3, -5},
                                                      {2, 3},     {-1, -2}, {1, 1},  {0, 0}};
const Color kBlack{0, 0, 0, 255};
const Color kMiniMapUser{255, 0, 0, 128};

void FillBlack(Canvas* canvas, const Rect& area) {
    canvas->SetDrawMode(DrawMode::Normal);
    canvas->SetDepthMode(DepthMode::Off);
    canvas->SetColor(kBlack);
    canvas->FillRect(&area);
}

}  // namespace

Point MapPane::QuakeOffset(UserObject* user) {
    const uint32_t now = Now();
    int32_t step = user->GetQuakeStep();
    if (step < 0) {
        step = 0;
        shakeStamp_ = now;
    }
    if (step >= kQuakeSteps) {
        // The rest between two shakes.
        if (now - shakeStamp_ > kQuakeRestMs) {
            step = 0;
            shakeStamp_ = now;
        }
        user->SetQuakeStep(step);
        return Point{};
    }
    if (now - shakeStamp_ > kQuakeStepMs) {
        ++step;
        shakeStamp_ = now;
    }
    user->SetQuakeStep(step);
    return step < kQuakeSteps ? kQuakeTable[step] : Point{};
}

void MapPane::DrawIsolated(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    UpdateViewSlide();
    if (ground_) ground_->Draw(left + slideOffset_.x, top + slideOffset_.y);
    Rect area = GetRect();
    Rect::Offset(area, left, top);
    FillBlack(canvas, area);
    const int32_t offsetTop = top - (viewOrigin_.y - slideOffset_.y);
    const int32_t offsetLeft = left - (viewOrigin_.x - slideOffset_.x);
    DrawNoBlendsFunc solid(offsetTop, offsetLeft);
    solid.SetIsolated(true);
    objects_->IterateDrawingOrder(solid);
    DrawBlendsFunc blended(offsetTop, offsetLeft);
    blended.SetIsolated(true);
    objects_->IterateDrawingOrder(blended);
    canvas->SetDepthMode(DepthMode::Off);
    canvas->SetDepthWrite(0);
    canvas->SetDepthOffset(0);
    canvas->SetDrawMode(DrawMode::Normal);
}

void MapPane::RequestViewFrame(const UserObject* user) {
    PaneMan* panes = PaneMan::Instance();
    // A black or fading screen asks for every frame, as a shake does.
    if (!panes || (user && user->IsQuaking()) || loading_ || fade_) {
        PaneManLink::RequestFrame(FrameAsker::View);
        return;
    }
    const uint32_t start = slideStart_;
    const bool next = panes->RequestFrameWhenMoved([this, start](uint32_t time) { return SlideOffsetAt(time - start); },
                                                   SlideOffsetAt(Now() - start), FrameAsker::View);
    // The next frame shows the whole view moved: the screen need not record it to learn that.
    if (Screen* screen = Screen::Instance(); next && screen && Canvas::GetCurrent() == screen)
        screen->ForetellMostlyChanged();
}

void MapPane::Draw(int32_t top, int32_t left) {
    // While the view shakes every frame shows it elsewhere, and while it slides every frame that
    // reaches its next pixel; otherwise the world changes only by its animations' timers, its
    // characters' glides and the events and messages that reach it, which ask for their own
    // frames.
    UserObject* user = UserObject::Instance();
    if (IsViewMoving(user)) RequestViewFrame(user);
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    if (user && user->IsIsolated()) {
        DrawIsolated(top, left);
        return;
    }
    if (user && user->IsQuaking()) {
        const Point shake = QuakeOffset(user);
        top += shake.y;
        left += shake.x;
    }
    Rect area = GetRect();
    Rect::Offset(area, left, top);
    if (loading_ || fade_) {
        FillBlack(canvas, area);
        if (fade_) {
            canvas->SetDrawMode(DrawMode::Translucent);
            canvas->SetAlpha(fade_->GetAlpha());
            canvas->DrawImage(fade_.get(), 0, 0);
            canvas->SetDrawMode(DrawMode::Normal);
        }
        return;
    }
    UpdateViewSlide();
    // The frame may have skipped its clear for a slide the ground covered when it was decided.
    if ((slideVector_.x != 0 || slideVector_.y != 0) && ground_ &&
        !ground_->Covers(left + slideOffset_.x, top + slideOffset_.y, canvas->GetClipRect()))
        FillBlack(canvas, area);
    if (ground_) {
        // On the screen, what the panes drawn after this one paint whole needs no ground put back
        // beneath; a ground drawn whole (the view moved) is copied whole regardless.
        const int32_t groundLeft = left + slideOffset_.x, groundTop = top + slideOffset_.y;
        coveredAbove_.clear();
        if (PaneMan* panes = PaneMan::Instance();
            panes && canvas == Screen::Instance() && ground_->WouldRestore(groundLeft, groundTop))
            panes->CollectPaintedOver(this, canvas->GetClipRect(), coveredAbove_);
        ground_->Draw(groundLeft, groundTop, &coveredAbove_);
    }
    const int32_t offsetTop = top - (viewOrigin_.y - slideOffset_.y);
    const int32_t offsetLeft = left - (viewOrigin_.x - slideOffset_.x);
    const UserProfile* profile = UserProfile::Instance();
    if (!profile || profile->shadow) {
        canvas->SetDepthWrite(0);
        DrawShadowFunc shadows(offsetTop, offsetLeft);
        objects_->IterateDrawingOrder(shadows);
    }
    if (pathFlag_ && moveDest_)
        moveDest_->Draw(left + slideOffset_.x + pathDest_.x * kTileWidth - viewOrigin_.x + kTileWidth / 2,
                        top + slideOffset_.y + pathDest_.y * kTileHeight - viewOrigin_.y + kTileHeight / 2);
    DrawNoBlendsFunc solid(offsetTop, offsetLeft);
    objects_->IterateDrawingOrder(solid);
    DrawBlendsFunc blended(offsetTop, offsetLeft);
    objects_->IterateDrawingOrder(blended);
    canvas->SetDepthMode(DepthMode::Off);
    canvas->SetDepthWrite(0);
    canvas->SetDepthOffset(0);
    canvas->SetDrawMode(DrawMode::Normal);
    DrawMiniMap();
}

bool MapPane::PaintsWhole(int32_t top, int32_t left, const Rect& area) const {
    if (!ground_ || loading_ || fade_) return false;
    if (const UserObject* user = UserObject::Instance(); user && (user->IsIsolated() || user->IsQuaking())) return false;
    if (slideVector_.x == 0 && slideVector_.y == 0) return ground_->Covers(left + slideOffset_.x, top + slideOffset_.y, area);
    // A sliding view's offset is set only as it is drawn, a little later on the clock: the ground
    // must cover the area from the offset of now to that of well past the draw. What it covers
    // is one rectangle (its blocks in the map), so covering at both ends it covers between.
    const uint32_t elapsed = Now() - slideStart_;
    const Point from = SlideOffsetAt(elapsed), to = SlideOffsetAt(elapsed + kSlideReachMs);
    return ground_->Covers(left + from.x, top + from.y, area) && ground_->Covers(left + to.x, top + to.y, area);
}

void MapPane::DrawMiniMap() {
    Canvas* canvas = Canvas::GetCurrent();
    if (!miniMap_ || !canvas || !map_ || !map_->GetMiniMap()) return;
    canvas->SetDrawMode(DrawMode::Normal);
    canvas->SetDepthMode(DepthMode::Off);
    canvas->DrawImage(map_->GetMiniMap(), kMiniMapTop, kMiniMapLeft);
    // The player's tile, a 5 x 5 square centred on it in the image.
    if (const UserObject* user = UserObject::Instance()) {
        Point tile;
        user->GetTile(tile);
        const Rect square{kMiniMapTop - 2 + tile.y, kMiniMapLeft - 2 + tile.x, kMiniMapTop + 3 + tile.y,
                          kMiniMapLeft + 3 + tile.x};
        canvas->SetColor(kMiniMapUser);
        canvas->FillRect(&square);
    }
}
