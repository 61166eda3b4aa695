// Objects shown in one of several image states: MultiStateObject (no server id) and
// IDMultiStateObject (a server object on a tile, which blocks the tiles under it while shown).
// An image code names World archive 200 + code / 1000: object code % 1000 of entry 0 is the
// picture, of entry 1 its shadow; the state player selects the frame of both. A code naming no
// World archive gives no player: such an object draws nothing, has an empty box and height 0.
#pragma once

#include <cstdint>

#include "app/FunctionObject.h"
#include "graphics/YPFObject.h"
#include "world/GameObject.h"
#include "world/IDGameObject.h"

class YPFState;

class MultiStateObjectImp {
public:
    // The player is made here in the given state; its owner keeps it as its animation.
    MultiStateObjectImp(uint32_t code, uint8_t state, FunctionObject* frameListener);
    virtual ~MultiStateObjectImp() = default;

    YPFState* GetPlayer() const { return player_; }
    Image* GetCurrentImage();
    void GetBounds(Rect& out);
    void Draw(const Point& position, int32_t offsetTop, int32_t offsetLeft);
    void DrawShadow(const Point& position, int32_t offsetTop, int32_t offsetLeft);
    int16_t GetHeight();

private:
    YPFObject image_;
    YPFObject shadow_;
    YPFState* player_ = nullptr;
};

// What both multi-state classes show, forwarded to their MultiStateObjectImp at their position.
// The shown frame is also the frame image, so that the tiles under it can be marked.
template <typename Base>
class MultiStateShown : public Base {
public:
    template <typename... Args>
    MultiStateShown(uint32_t code, uint8_t state, Args... args)
        : Base(args...),
          imp_(new MultiStateObjectImp(code, state,
                                       new PlainMemberFunctionObject<GameObject>(this, &GameObject::OnFrameChanged))) {
        this->animation_ = imp_->GetPlayer();
        this->UpdateZOrder();
        this->layer_ = 0;
    }
    ~MultiStateShown() override { delete imp_; }
    MultiStateShown(const MultiStateShown&) = delete;
    MultiStateShown& operator=(const MultiStateShown&) = delete;

    virtual Image* GetCurrentImage() { return imp_ ? imp_->GetCurrentImage() : nullptr; }
    virtual uint32_t Reserved() { return 0; }
    Image* GetFrameImage(uint32_t) override { return GetCurrentImage(); }
    void GetBounds(Rect& out) override {
        out = Rect{};
        if (imp_) imp_->GetBounds(out);
    }
    void Draw(int32_t offsetTop, int32_t offsetLeft) override {
        if (imp_) imp_->Draw(this->position_, offsetTop, offsetLeft);
    }
    void DrawShadow(int32_t offsetTop, int32_t offsetLeft) override {
        if (imp_) imp_->DrawShadow(this->position_, offsetTop, offsetLeft);
    }
    void UpdateAnimation() override {}
    int16_t GetHeight() override { return imp_ ? imp_->GetHeight() : 0; }

protected:
    // Before the base's Dispose deletes the player.
    void DropImp() {
        delete imp_;
        imp_ = nullptr;
    }

private:
    MultiStateObjectImp* imp_;
};

class MultiStateObject : public MultiStateShown<GameObject> {
public:
    DECLARE_CLASS_RECORD()

    // At map pixel (x, y), in state 0.
    MultiStateObject(uint32_t code, int32_t x, int32_t y) : MultiStateShown(code, 0, x, y) {}

    void Dispose() override;
    // Outside when its box at its position misses the rectangle.
    bool IsOutside(const Rect& rect) override;
};

class IDMultiStateObject : public MultiStateShown<IDGameObject> {
public:
    DECLARE_CLASS_RECORD()

    // Shown at the centre of the tile in the given state.
    IDMultiStateObject(uint16_t code, uint8_t state, uint32_t id, int32_t tileX, int32_t tileY);

    void SetState(uint8_t state);
    uint16_t GetState() const;

    void Dispose() override;
    // Outside when its tile is outside the rectangle's tiles.
    bool IsOutside(const Rect& rect) override;
    void GetLabelPosition(Point& out) override { GetPosition(out); }

private:
    void Footprint(bool on);
};
