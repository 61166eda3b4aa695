// The pointer the game draws itself: a pane over the whole screen in the top layer that draws
// an animated sprite at the mouse position. Its states are the pointer shapes; shapes 1 and 3
// are short animations that play once and fall back to the normal shape 0. It keeps the default
// event handlers, so every event passes through it to the panes below.
#pragma once

#include <cstdint>
#include <memory>

#include "app/Singleton.h"
#include "graphics/YPFObject.h"
#include "ui/core/Pane.h"

class YPFState;

class Cursor : public Singleton<Cursor>, public Pane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 5;
    static constexpr uint32_t kSpriteSlot = 0;
    static constexpr uint32_t kSpriteEntry = 2;
    static constexpr int32_t kScreenWidth = 800;
    static constexpr int32_t kScreenHeight = 600;

    Cursor();
    ~Cursor() override;

    // Ignored while locked and when the shape is already shown; shapes 1 and 3 (re)start their
    // one-shot animation.
    void SetState(int32_t shape);
    // The same on the pointer there is, if any.
    static void SetCurrentState(int32_t shape) {
        if (Cursor* cursor = Instance()) cursor->SetState(shape);
    }
    uint16_t GetState() const;
    void LockState() { locked_ = 1; }
    void UnlockState() { locked_ = 0; }
    uint32_t IsStateLocked() const { return locked_; }
    // The screen rectangle the pointer image covers now.
    Rect* GetBounds(Rect* out) const;
    // Where the mouse is, in screen pixels; the pane manager keeps it up to date.
    void SetMousePosition(const Point& position) { position_ = position; }
    const Point& GetMousePosition() const { return position_; }

    void Draw(int32_t top, int32_t left) override;
    // A new shape asks for its frame; the position is the one already shown.
    bool AsksFramesForRepeatedMoves() const override { return true; }
    // The end of a one-shot shape: back to the normal pointer, even while locked.
    void OnOneShotEnd(uint32_t ended, uint8_t shape);

private:
    YPFObject sprite_{kSpriteSlot, kSpriteEntry, 0};
    std::unique_ptr<YPFState> player_;
    // The client puts the system pointer at the centre of the screen when the window opens.
    Point position_{kScreenHeight / 2, kScreenWidth / 2};
    uint32_t locked_ = 0;
};
