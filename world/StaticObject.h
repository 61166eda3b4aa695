// An entry of the map's object table that stands in the world as an object of its own: an
// animated object (played by its own animation player) or a still piece flagged to be drawn
// apart from the ground. Kinds other than 0 (a still piece) are taken as animated.
#pragma once

#include <cstdint>

#include "world/GameObject.h"

class StaticObjImageLib;
struct YPFDrawInfo;

class StaticObject : public GameObject {
public:
    DECLARE_CLASS_RECORD()

    // Placed at the map pixel (x, y). The number names World archive 200 + number / 1000.
    StaticObject(uint32_t kind, uint16_t number, int32_t x, int32_t y);

    virtual Image* GetCurrentImage();
    virtual uint32_t Reserved() { return 0; }

    void GetBounds(Rect& out) override;
    // The box the map's spawning tests (all frames of an animated object, and the shadow), so
    // an object stays while any frame or its shadow could reach into the view and is made
    // again when it comes back.
    bool IsOutside(const Rect& rect) override;
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t offsetTop, int32_t offsetLeft) override;
    void UpdateAnimation() override {}
    int16_t GetHeight() override;

    bool IsAnimated() const { return kind_ != 0; }
    uint16_t GetNumber() const { return number_; }

private:
    using AnimatedDrawer = void (StaticObjImageLib::*)(uint16_t, int32_t, int32_t, const YPFDrawInfo&) const;
    using StillDrawer = void (StaticObjImageLib::*)(uint16_t, int32_t, int32_t) const;

    uint16_t CurrentFrame() const;
    // The picture or the shadow, by kind, at the position moved by the offsets.
    void DrawWith(int32_t offsetTop, int32_t offsetLeft, AnimatedDrawer animated, StillDrawer still);

    uint32_t kind_;
    uint16_t number_;
};
