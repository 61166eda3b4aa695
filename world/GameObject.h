// Base of everything the map screen draws in the world view, and of the sound objects: a pixel
// position, a drawing layer, a drawing-order key z and, optionally, an owned animation player.
#pragma once

#include <cstdint>
#include <memory>

#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/SubjectObserver.h"

class Image;
class YPFState;

class GameObject : public SubjectObserver, public LObject {
public:
    DECLARE_CLASS_RECORD()

    // Sent to observers on every recomputation of z of a layer-0 object ("Old", "New").
    static constexpr uint32_t kZChanged = 'GOzc';
    // No group: the layer of an object that is not registered yet.
    static constexpr int32_t kNoLayer = 3;

    GameObject(int32_t x, int32_t y);
    // Deletes the animation player, unless Dispose already did.
    ~GameObject() override;

    virtual void SetPosition(int32_t x, int32_t y);
    // (y - 3200) x 5 in 16 bits: the depth offset of the sprite on the depth-tested canvas.
    virtual int16_t GetDepth();
    virtual void Dispose();
    virtual Image* GetFrameImage(uint32_t frame);
    virtual void GetBounds(Rect& out) = 0;
    virtual bool IsOutside(const Rect& rect) = 0;
    virtual void Draw(int32_t offsetTop, int32_t offsetLeft) = 0;
    virtual void DrawShadow(int32_t offsetTop, int32_t offsetLeft) = 0;
    virtual void UpdateZOrder();
    virtual void UpdateAnimation() = 0;
    virtual int16_t GetHeight() = 0;

    int32_t GetLayer() const { return layer_; }
    void GetPosition(Point& out) const { out = position_; }
    int16_t GetZ() const { return z_; }
    int16_t GetElevation() const { return elevation_; }
    void SetElevation(int16_t elevation) { elevation_ = elevation; }
    YPFState* GetAnimation() const { return animation_.get(); }
    // The target of the animation player's frame listener: z follows the frame's height.
    void OnFrameChanged(uint32_t frame);

protected:
    int32_t layer_ = kNoLayer;
    Point position_;
    int16_t z_ = 0;
    int16_t elevation_ = 0;
    // The object owns its animation player; Dispose lets it go early.
    std::unique_ptr<YPFState> animation_;
};
