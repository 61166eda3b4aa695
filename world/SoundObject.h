// A world object that plays one sound effect where something happens and draws nothing. The map
// disposes of it once its position scrolls out of the view, like any other object; its sound
// has started all the same.
#pragma once

#include <cstdint>

#include "world/GameObject.h"

class SoundObject : public GameObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;

    // Plays the effect at once (nothing without a sound manager).
    SoundObject(uint32_t effectId, uint16_t zOrder, int32_t x, int32_t y);
    ~SoundObject() override = default;

    // The empty rectangle.
    void GetBounds(Rect& out) override;
    // Outside when its position is.
    bool IsOutside(const Rect& rect) override;
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t offsetTop, int32_t offsetLeft) override;
    void UpdateAnimation() override;
    int16_t GetHeight() override;
};
