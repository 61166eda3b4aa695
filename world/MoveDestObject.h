// The marker on the tile the player walks to. It faces the way the player's character faces:
// still (one picture per direction) or, in mode 1, animated. It lies under every object.
#pragma once

#include <cstdint>
#include <memory>

#include "app/SubjectObserver.h"

class YPFState;

class MoveDestObject : public SubjectObserver {
public:
    // Basic.dat entries: the still marker, a state per direction; the animated one.
    static constexpr uint32_t kStillEntry = 25;
    static constexpr uint32_t kAnimatedEntry = 26;
    static constexpr int16_t kUnderEverything = -32767;

    // Mode 0; follows the player's character when there is one.
    MoveDestObject();
    ~MoveDestObject() override;

    // 0 the still marker, 1 the animated one; the same mode again changes nothing.
    void SetMode(uint8_t mode);
    uint8_t GetMode() const { return mode_; }
    // Shown: the animated marker; hidden: back to the still one.
    void Show(bool on) { SetMode(on ? 1 : 0); }
    int32_t GetDirection() const { return direction_; }
    YPFState* GetState() const { return state_.get(); }
    // At the pixel (x, y): the walk target's tile centre plus the view offset.
    void Draw(int32_t x, int32_t y);

    void OnNotify(SubjectObserver* subject, Message* message) override;

private:
    uint8_t mode_ = 0;
    std::unique_ptr<YPFState> state_;
    int32_t direction_ = 0;
    SubjectObserver* user_ = nullptr;
};
