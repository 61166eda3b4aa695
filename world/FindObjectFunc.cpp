/*
 * Ranks the objects under one map pixel and picks a winner in two phases. During the walk, Visit
 * passes each object to Consider, which filters by mask and class, tests the point and files the
 * object under a 16-bit depth key. Finish then reads those keys from highest to lowest and sets
 * the result, so the getters mean something only after it has run.
 */
#include "world/FindObjectFunc.h"

#include "graphics/Image.h"
#include "graphics/YPFState.h"
#include "world/HumanObject.h"
#include "world/ItemObject.h"
#include "world/MonsterObject.h"
#include "world/MultiStateObject.h"
#include "world/TilePixels.h"

FindObjectFunc::FindObjectFunc(const Point& at, uint32_t mask, bool collect)
    : at_(at), mask_(mask), collect_(collect) {}

uint32_t FindObjectFunc::Visit() {
    if (object) Consider(object);
    return 0;
}

void FindObjectFunc::Consider(GameObject* candidate) {
    const bool human = (mask_ & kHumans) && candidate->IsKindOf(&HumanObject::classRecord);
    const bool monster = (mask_ & kMonsters) && candidate->IsKindOf(&MonsterObject::classRecord);
    const bool item = (mask_ & kItems) && candidate->IsKindOf(&ItemObject::classRecord);
    const bool multi = (mask_ & kMultiStates) && (candidate->IsKindOf(&MultiStateObject::classRecord) ||
                                                  candidate->IsKindOf(&IDMultiStateObject::classRecord));
    if (!human && !monster && !item && !multi) return;
    if (human || monster || item) {
        auto* placed = static_cast<IDGameObject*>(candidate);
        // Only living objects are asked whether they can be picked; a ground item goes straight to
        // the box test.
        if ((human || monster) && !static_cast<LivingObject*>(candidate)->IsPickable()) return;
        Point tile;
        placed->GetTile(tile);
        // The object's tile and the one above it: a character's body stands up into that tile.
        const Rect box{(tile.y - 1) * kTileHeight, tile.x * kTileWidth, (tile.y + 1) * kTileHeight,
                       (tile.x + 1) * kTileWidth};
        if (!Rect::Contains(at_.y, at_.x, box)) return;
        // A point higher on the object ranks nearer.
        const int32_t key = candidate->GetDepth() + (box.bottom - at_.y - 16) / 3;
        candidates_.emplace(static_cast<int16_t>(key), candidate);
        return;
    }
    const Image* frame = candidate->GetFrameImage(0);
    // Multi-state objects are ranked by their picture's own depth, so one without a depth plane
    // cannot take part.
    if (!frame || !frame->GetDepthPlane()) return;
    Rect bounds;
    candidate->GetBounds(bounds);
    Point position;
    candidate->GetPosition(position);
    Rect::Offset(bounds, position.x, position.y);
    if (!Rect::Contains(at_.y, at_.x, bounds)) return;
    const int32_t x = at_.x - bounds.left;
    const int32_t y = at_.y - bounds.top;
    // The bounds come from the object, not from this frame, so the point is checked against the
    // frame's size before it indexes the depth plane.
    if (x >= frame->GetWidth() || y >= frame->GetHeight() || frame->IsTransparentAt(x, y)) return;
    const int32_t key = candidate->GetDepth() + frame->GetDepthPlane()[y * frame->GetPitch() + x];
    candidates_.emplace(static_cast<int16_t>(key), candidate);
}

void FindObjectFunc::Finish() {
    // Equal keys keep the order of insertion, so the backward walk meets the object visited last
    // first.
    for (auto it = candidates_.rbegin(); it != candidates_.rend(); ++it) {
        GameObject* candidate = it->second;
        if ((mask_ & kHumans) && candidate->IsKindOf(&HumanObject::classRecord)) {
            resultKind_ = kHumans;
        } else if ((mask_ & kMonsters) && candidate->IsKindOf(&MonsterObject::classRecord)) {
            resultKind_ = kMonsters;
        } else if ((mask_ & kMultiStates) && candidate->IsKindOf(&IDMultiStateObject::classRecord)) {
            resultKind_ = kMultiStates;
        } else if ((mask_ & kItems) && candidate->IsKindOf(&ItemObject::classRecord)) {
            resultKind_ = kItems;
            result_ = candidate;
            if (collect_) items_.push_back(static_cast<ItemObject*>(candidate));
            // An item does not end the walk. Each farther item overwrites the result, and a living
            // or multi-state object behind it still replaces them all, though the items collected
            // so far stay in the list.
            continue;
        } else {
            continue;
        }
        result_ = candidate;
        return;
    }
}
