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
    // The object's owner deletes the player (GameObject::Dispose).
    void Forget() { player_ = nullptr; }

private:
    YPFObject image_;
    YPFObject shadow_;
    YPFState* player_ = nullptr;
};

class MultiStateObject : public GameObject {
public:
    DECLARE_CLASS_RECORD()

    MultiStateObject(uint32_t code, int32_t x, int32_t y);
    ~MultiStateObject() override;

    virtual Image* GetCurrentImage();
    virtual uint32_t Reserved() { return 0; }
    // The shown frame.
    Image* GetFrameImage(uint32_t frame) override;
    void Dispose() override;
    void GetBounds(Rect& out) override;
    bool IsOutside(const Rect& rect) override;
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t offsetTop, int32_t offsetLeft) override;
    void UpdateAnimation() override {}
    int16_t GetHeight() override;

private:
    MultiStateObjectImp* imp_;
};

class IDMultiStateObject : public IDGameObject {
public:
    DECLARE_CLASS_RECORD()

    // Shown at the centre of the tile in the given state.
    IDMultiStateObject(uint16_t code, uint8_t state, uint32_t id, int32_t tileX, int32_t tileY);
    ~IDMultiStateObject() override;

    void SetState(uint8_t state);
    uint16_t GetState() const;

    virtual Image* GetCurrentImage();
    virtual uint32_t Reserved() { return 0; }
    Image* GetFrameImage(uint32_t frame) override;
    void Dispose() override;
    void GetBounds(Rect& out) override;
    // Outside when its tile is outside the rectangle's tiles.
    bool IsOutside(const Rect& rect) override;
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t offsetTop, int32_t offsetLeft) override;
    void UpdateAnimation() override {}
    int16_t GetHeight() override;
    void GetLabelPosition(Point& out) override { GetPosition(out); }

private:
    void Footprint(bool on);

    MultiStateObjectImp* imp_;
};
