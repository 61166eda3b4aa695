// A living object that draws nothing, stands where its tile is and has its anchor and top at its
// position: what tests of the objects around characters and monsters need of one.
#pragma once

#include "world/LivingObject.h"

class StubLiving : public LivingObject {
public:
    using LivingObject::LivingObject;
    void GetBounds(Rect& out) override { out = Rect{}; }
    bool IsOutside(const Rect&) override { return false; }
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
};
