// One animated effect image in the world (a spark, a flame, a projectile, a ring), placed and
// moved by its effect runner, which also removes it: the map never culls it by itself. Its
// elevation is its height in pixels above its ground point.
#pragma once

#include <cstdint>

#include "world/GameObject.h"

class Image;
class LivingObject;

class EffectObject : public GameObject {
public:
    DECLARE_CLASS_RECORD()

    // Attach 1 raises the drawing by the owner's top offset as it is now; later frames of the
    // owner do not move it.
    EffectObject(uint16_t image, uint32_t attach, uint32_t initialState, LivingObject* owner);
    ~EffectObject() override = default;

    // The owner of the runner that made it; not observed.
    LivingObject* GetOwner() const { return owner_; }
    uint16_t GetImage() const { return image_; }
    const Point& GetDrawOffset() const { return drawOffset_; }
    Image* GetCurrentImage();

    // One tile row (160 depth units) in front of a standing object at the same y.
    int16_t GetDepth() override;
    void GetBounds(Rect& out) override;
    bool IsOutside(const Rect& rect) override;
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t offsetTop, int32_t offsetLeft) override;
    void UpdateAnimation() override;
    int16_t GetHeight() override;

private:
    uint16_t CurrentFrame() const;
    int16_t LibraryId() const { return static_cast<int16_t>(image_); }

    uint16_t image_;
    LivingObject* owner_;
    Point drawOffset_;
};
