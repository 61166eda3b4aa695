// The one registry of the objects shown in the world view: finds them by server id and by tile,
// and walks them in drawing order (layer 0 by ascending z, then layer 1, then layer 2). It does
// not own the objects; it follows their z and tile changes through their notifications.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/Singleton.h"
#include "app/SubjectObserver.h"

class GameObject;

// The visitor of ObjectList::IterateDrawingOrder. The hooks frame each group so that a drawing
// walk can switch the canvas state between them; Visit returns nonzero to stop the walk.
class DrawingOrderIterFunc {
public:
    virtual ~DrawingOrderIterFunc() = default;
    virtual void BeginGroup0() {}
    virtual void EndGroup0() {}
    virtual void BeginGroup1() {}
    virtual void EndGroup1() {}
    virtual void BeginGroup2() {}
    virtual void EndGroup2() {}
    virtual void Finish() {}
    virtual uint32_t Visit() = 0;

    // The object being visited.
    GameObject* object = nullptr;
};

class ObjectList : public SubjectObserver, public Singleton<ObjectList>, public LObject {
public:
    ObjectList();
    ~ObjectList() override;

    // Adding a registered object again, or removing one that is not registered, does nothing.
    // A second object with a registered id takes the id over; removing the first then leaves
    // the id with the second, removing the second leaves the id with nobody.
    void Add(GameObject* obj);
    void Remove(GameObject* obj);
    GameObject* FindByID(uint32_t id) const;
    // True when a living object stands on the tile; out (may be null) receives it, or null.
    bool FindAtTile(const Point& tile, GameObject** out) const;
    // Objects added or removed by the visitor take effect from the next walk on.
    void IterateDrawingOrder(DrawingOrderIterFunc& func);

    void OnNotify(SubjectObserver* subject, Message* message) override;

private:
    struct PointHash {
        size_t operator()(const Point& p) const { return HashPoint(p); }
    };
    enum { kLayers = 3 };

    void Rebuild();
    // Runs one group; false when the visitor stopped the walk.
    bool Walk(int layer, DrawingOrderIterFunc& func);
    void EraseDrawing(int16_t z, GameObject* obj);
    void EraseTile(const Point& tile, GameObject* obj);

    std::multimap<int16_t, GameObject*> drawing_;
    std::unordered_set<GameObject*> layerSets_[2];
    std::unordered_set<GameObject*> registered_;
    std::unordered_map<uint32_t, GameObject*> ids_;
    std::unordered_multimap<Point, GameObject*, PointHash> tiles_;
    bool dirty_[kLayers] = {};
    std::vector<GameObject*> order_[kLayers];
};
