// A damage number over a living object.
#pragma once

#include <cstdint>

#include "world/GameObject.h"

class LivingObject;

class HitBarObject : public GameObject {
public:
    DECLARE_CLASS_RECORD()


    HitBarObject(LivingObject* target, uint8_t colourType, uint32_t value);

    void GetBounds(Rect& out) override;
    bool IsOutside(const Rect& rect) override;
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t offsetTop, int32_t offsetLeft) override;
    void UpdateAnimation() override;
    int16_t GetHeight() override;

    uint8_t GetColourType() const { return colourType_; }
    uint32_t GetValue() const { return value_; }

private:
    uint8_t colourType_;
    uint32_t value_;
};
