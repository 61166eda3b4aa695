/*
 * Keeps an object's drawing-order key in step with its place and picture. A move and a frame
 * change both lead to UpdateZOrder, which derives z from height and map row and reports it to
 * observers.
 */
#include "world/GameObject.h"

#include "app/Message.h"
#include "graphics/YPFState.h"

DEFINE_CLASS_RECORD(GameObject, LObject)

GameObject::GameObject(int32_t x, int32_t y) { position_ = Point{y, x}; }

GameObject::~GameObject() = default;

void GameObject::SetPosition(int32_t x, int32_t y) {
    if (position_.x == x && position_.y == y) return;
    position_ = Point{y, x};
    UpdateZOrder();
}

int16_t GameObject::GetDepth() {
    // Rows -3353 to 9753 fit without wrapping; row 3200 gives 0.
    return static_cast<int16_t>(static_cast<uint16_t>((position_.y - 3200) * 5));
}

void GameObject::Dispose() {
    animation_.reset();
}

Image* GameObject::GetFrameImage(uint32_t) { return nullptr; }

void GameObject::UpdateZOrder() {
    if (!animation_) return;
    const int16_t old = z_;
    const int32_t height = GetHeight();
    // A height of 50 at y 640 gives 5 + 20 = 25.
    z_ = static_cast<int16_t>(static_cast<uint16_t>(height / 10 + position_.y / 32));
    if (layer_ != 0) return;
    Message message(kZChanged);
    message.AddInt16(u"Old", old);
    message.AddInt16(u"New", z_);
    Notify(&message);
}

void GameObject::OnFrameChanged(uint32_t) { UpdateZOrder(); }
