// The inventory's money button: pressed and pulled more than 20 px it becomes dragged money,
// which the map turns into a money input (on the ground or on another character). Disabled
// while the player has no money, it takes no mouse input then.
#pragma once

#include <cstdint>

#include "ui/controls/ButtonControlPane.h"
#include "ui/core/DraggedPane.h"

class DragMoneyControl : public ButtonControlPane {
public:
    DECLARE_CLASS_RECORD()

    // Basic.dat's money button: normal, hover, pressed, disabled.
    static constexpr uint32_t kImageSlot = 0;
    static constexpr uint32_t kImageEntry = 5;
    // The dragged money shows the money's item icon.
    static constexpr uint32_t kDraggedSlot = 2;
    static constexpr uint32_t kDraggedEntry = 1;
    static constexpr uint32_t kDraggedObject = 175;
    static constexpr int32_t kDragSlack = 20;
    static constexpr uint32_t kResendMs = 300;

    explicit DragMoneyControl(const Rect* rect);
    ~DragMoneyControl() override;

    DraggedPane* GetDragged() const { return dragged_.Get(); }

    bool OnMouseEvent(Event* event) override;
    void OnNotify(SubjectObserver* subject, Message* message) override;

private:
    void StopResend();

    Point pressPoint_;
    DraggedPaneWatch dragged_;
};
