// The map screen's walks over the registry in drawing order: the solid pass (layers 0 and 2,
// layer 0 depth-tested and depth-writing), the blended pass (layer 1, depth-tested without
// writing), the shadows, and the removal of objects outside a rectangle after the walk.
#pragma once

#include <cstdint>
#include <vector>

#include "app/Geometry.h"
#include "world/ObjectList.h"

class Canvas;
class IDMultiStateObject;

// Offsets move a map pixel into the pane: top = pane top - (view y - slide y), likewise left.
class MapDrawFunc : public DrawingOrderIterFunc {
public:
    MapDrawFunc(int32_t offsetTop, int32_t offsetLeft);
    // Only the player's character, and among blended objects only its own effects.
    void SetIsolated(bool on) { isolated_ = on; }
    void BeginGroup0() override;
    void BeginGroup1() override;
    void EndGroup1() override;

protected:
    void DrawVisited();

    Canvas* canvas_;
    int32_t offsetTop_;
    int32_t offsetLeft_;
    bool isolated_ = false;
};

class DrawNoBlendsFunc : public MapDrawFunc {
public:
    using MapDrawFunc::MapDrawFunc;
    uint32_t Visit() override;
};

class DrawBlendsFunc : public MapDrawFunc {
public:
    using MapDrawFunc::MapDrawFunc;
    uint32_t Visit() override;
};

class DrawShadowFunc : public DrawingOrderIterFunc {
public:
    DrawShadowFunc(int32_t offsetTop, int32_t offsetLeft);
    uint32_t Visit() override;

private:
    int32_t offsetTop_;
    int32_t offsetLeft_;
};

class DisposeOutOfFunc : public DrawingOrderIterFunc {
public:
    explicit DisposeOutOfFunc(const Rect& rect) : rect_(rect) {}
    uint32_t Visit() override;
    void Finish() override;

private:
    Rect rect_;
    std::vector<GameObject*> outside_;
};

// The first multi-state object of the server standing at the centre of a tile.
class FindMultiStateObjectFunc : public DrawingOrderIterFunc {
public:
    FindMultiStateObjectFunc(int32_t tileX, int32_t tileY);
    uint32_t Visit() override;

    IDMultiStateObject* found = nullptr;

private:
    Point centre_;
};
