// The search for what lies under a point of the map: a walk over the registry that ranks every
// object under the point by its depth there (nearer objects rank higher), then takes the
// nearest character, monster or multi-state object, or else the items. Living objects win over
// items under the same point; when only items are found, the answer is the farthest of them and
// the collected list holds them all, nearest first.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "app/Geometry.h"
#include "world/ObjectList.h"

class ItemObject;

class FindObjectFunc : public DrawingOrderIterFunc {
public:
    // Mask bits: 2 characters, 4 monsters, 8 ground items, 16 multi-state objects (of either
    // class: only server objects with an id can end the search).
    static constexpr uint32_t kHumans = 2;
    static constexpr uint32_t kMonsters = 4;
    static constexpr uint32_t kItems = 8;
    static constexpr uint32_t kMultiStates = 16;

    // `at` is a map pixel; with `collect` every item examined is kept in GetItems.
    FindObjectFunc(const Point& at, uint32_t mask, bool collect);

    uint32_t Visit() override;
    void Finish() override;

    // The bit of what was found (0 nothing) and the object.
    uint32_t GetResultKind() const { return resultKind_; }
    GameObject* GetResult() const { return result_; }
    const std::vector<ItemObject*>& GetItems() const { return items_; }

private:
    void Consider(GameObject* candidate);

    std::multimap<int16_t, GameObject*> candidates_;
    std::vector<ItemObject*> items_;
    Point at_;
    uint32_t mask_;
    bool collect_;
    uint32_t resultKind_ = 0;
    GameObject* result_ = nullptr;
};
