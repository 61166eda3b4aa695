// A living object that draws nothing, stands where its tile is and has its anchor and top at its
// position: what tests of the objects around characters and monsters need of one.
#pragma once

#include "world/LivingObject.h"

class StubLiving : public LivingObject {
public:
    using LivingObject::LivingObject;
    // Objects outside layers 0 to 2 are not registered with the map screen. A stub put in a
    // layer is outside an empty view, so that the map screen's end disposes of it.
    void PutInLayer(int32_t layer) {
        layer_ = layer;
        disposable_ = true;
    }
    void GetBounds(Rect& out) override { out = Rect{}; }
    bool IsOutside(const Rect& view) override { return disposable_ && view.Width() <= 0; }
    void Draw(int32_t, int32_t) override {}
    void DrawShadow(int32_t, int32_t) override {}
    void UpdateAnimation() override {}
    int16_t GetHeight() override { return 0; }
    void GetLabelPosition(Point& out) override { GetPosition(out); }
    void WalkStep(uint32_t) override {}
    bool IsHidden() override { return false; }
    bool IsPickable() override { return true; }
    void GetTopOffset(Point& out) override { out = Point{}; }
    void GetAnchorOffset(Point& out) override { out = Point{}; }

private:
    bool disposable_ = false;
};
