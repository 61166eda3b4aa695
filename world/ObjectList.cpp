/*
 * Keeps the world's objects under several indexes at once and hands them out in drawing order. Add
 * and Remove change the registry, the layer containers, the id and tile maps and the notification
 * links together, and OnNotify moves an object to its new key when its z or tile changes. A change
 * to a layer only marks it dirty; IterateDrawingOrder has Rebuild copy the dirty layers into
 * order_ and then walks those copies. The containers hold plain pointers, so an object has to be
 * removed before it is destroyed.
 */
#include "world/ObjectList.h"

#include "app/Message.h"
#include "world/GameObject.h"
#include "world/IDGameObject.h"
#include "world/LivingObject.h"

namespace {
constexpr size_t kBuckets = 100;
}

ObjectList::ObjectList()
    : layerSets_{std::unordered_set<GameObject*>(kBuckets), std::unordered_set<GameObject*>(kBuckets)},
      registered_(kBuckets),
      ids_(kBuckets),
      tiles_(kBuckets) {}

ObjectList::~ObjectList() = default;

void ObjectList::Add(GameObject* obj) {
    // A second pass would put a duplicate pair into the multimaps, of which Remove erases only
    // one.
    if (registered_.count(obj)) return;
    const int32_t layer = obj->GetLayer();
    if (layer == 0) {
        drawing_.emplace(obj->GetZ(), obj);
        dirty_[0] = true;
        obj->Attach(this, GameObject::kZChanged);
    } else if (layer == 1 || layer == 2) {
        layerSets_[layer - 1].insert(obj);
        dirty_[layer] = true;
    }
    registered_.insert(obj);
    if (obj->IsKindOf(&IDGameObject::classRecord)) {
        auto* identified = static_cast<IDGameObject*>(obj);
        ids_[identified->GetID()] = obj;
        Point tile;
        identified->GetTile(tile);
        tiles_.emplace(tile, obj);
        obj->Attach(this, IDGameObject::kTileChanged);
    }
}

void ObjectList::Remove(GameObject* obj) {
    if (!registered_.count(obj)) return;
    const int32_t layer = obj->GetLayer();
    if (layer == 0) {
        // The entry is looked up by the current z, so this relies on OnNotify having followed the
        // z changes since Add. The layer must also still be the one Add saw.
        EraseDrawing(obj->GetZ(), obj);
        dirty_[0] = true;
        obj->Detach(this, GameObject::kZChanged);
    } else if (layer == 1 || layer == 2) {
        layerSets_[layer - 1].erase(obj);
        dirty_[layer] = true;
    }
    registered_.erase(obj);
    if (obj->IsKindOf(&IDGameObject::classRecord)) {
        auto* identified = static_cast<IDGameObject*>(obj);
        // A later object with the same id replaced this one under it: that one keeps the id.
        if (const auto held = ids_.find(identified->GetID()); held != ids_.end() && held->second == obj)
            ids_.erase(held);
        Point tile;
        identified->GetTile(tile);
        EraseTile(tile, obj);
        obj->Detach(this, IDGameObject::kTileChanged);
    }
}

GameObject* ObjectList::FindByID(uint32_t id) const {
    const auto found = ids_.find(id);
    return found == ids_.end() ? nullptr : found->second;
}

bool ObjectList::FindAtTile(const Point& tile, GameObject** out) const {
    GameObject* living = nullptr;
    const auto [first, last] = tiles_.equal_range(tile);
    for (auto it = first; it != last && !living; ++it) {
        if (it->second->IsKindOf(&LivingObject::classRecord)) living = it->second;
    }
    if (out) *out = living;
    return living != nullptr;
}

void ObjectList::OnNotify(SubjectObserver* subject, Message* message) {
    auto* obj = dynamic_cast<GameObject*>(subject);
    if (!obj || !registered_.count(obj)) return;
    const uint32_t code = message->code;
    if (code == GameObject::kZChanged) {
        int16_t old = 0, now = 0;
        if (!message->GetInt16(u"Old", &old) || !message->GetInt16(u"New", &now)) return;
        // A multimap key cannot change in place: a move from z 3 to 7 erases the pair under 3 and
        // inserts one under 7, behind the objects already there.
        EraseDrawing(old, obj);
        drawing_.emplace(now, obj);
        dirty_[0] = true;
    } else if (code == IDGameObject::kTileChanged) {
        Point old, now;
        if (!message->GetPoint(u"Old", &old) || !message->GetPoint(u"New", &now)) return;
        EraseTile(old, obj);
        tiles_.emplace(now, obj);
    }
}

void ObjectList::EraseDrawing(int16_t z, GameObject* obj) {
    const auto [first, last] = drawing_.equal_range(z);
    for (auto it = first; it != last; ++it) {
        if (it->second == obj) {
            drawing_.erase(it);
            return;
        }
    }
}

void ObjectList::EraseTile(const Point& tile, GameObject* obj) {
    const auto [first, last] = tiles_.equal_range(tile);
    for (auto it = first; it != last; ++it) {
        if (it->second == obj) {
            tiles_.erase(it);
            return;
        }
    }
}

void ObjectList::Rebuild() {
    if (dirty_[0]) {
        order_[0].clear();
        order_[0].reserve(drawing_.size());
        for (const auto& entry : drawing_) order_[0].push_back(entry.second);
        dirty_[0] = false;
    }
    for (int layer = 1; layer < kLayers; ++layer) {
        if (!dirty_[layer]) continue;
        const auto& set = layerSets_[layer - 1];
        // The set has no defined order, so nothing may depend on which object of layer 1 or 2
        // comes first within its layer.
        order_[layer].assign(set.begin(), set.end());
        dirty_[layer] = false;
    }
}

// Add or Remove called from Visit changes the containers and dirty flags but not this vector, so a
// removed object whose turn is still to come is visited all the same.
bool ObjectList::Walk(int layer, DrawingOrderIterFunc& func) {
    const std::vector<GameObject*>& order = order_[layer];
    for (size_t i = 0; i < order.size(); ++i) {
        func.object = order[i];
        if (func.Visit() != 0) return false;
    }
    return true;
}

// A group that was begun is also ended, and Finish runs even after a stop: a visitor stopping in
// layer 1 still gets EndGroup1 and Finish, but no group 2 hooks.
void ObjectList::IterateDrawingOrder(DrawingOrderIterFunc& func) {
    Rebuild();
    func.BeginGroup0();
    bool going = Walk(0, func);
    func.EndGroup0();
    if (going) {
        func.BeginGroup1();
        going = Walk(1, func);
        func.EndGroup1();
    }
    if (going) {
        func.BeginGroup2();
        Walk(2, func);
        func.EndGroup2();
    }
    func.Finish();
}
