// An invisible pane over the whole screen in layer 3 while the program waits for an answer: it
// swallows the mouse, the keys or both, so the map and the dialogs below get none of them. With
// an action it times out: the action runs once with 0 and the dimmer closes itself. An owner
// that closes it first keeps the action from running, unless the time-out falls due in the
// same tick before the deletion.
#pragma once

#include <cstdint>
#include <memory>

#include "app/FunctionObject.h"
#include "ui/core/Pane.h"

class ScreenDimmer : public Pane {
public:
    static constexpr int32_t kLayer = 3;
    static constexpr uint32_t kTimeoutTimer = 'SDto';
    static constexpr uint32_t kSwallowKeys = 1;
    static constexpr uint32_t kSwallowMouse = 2;

    // Takes the action (may be null).
    ScreenDimmer(uint32_t level, uint32_t timeoutMs, FunctionObject* action, uint32_t flags);
    ~ScreenDimmer() override;

    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    bool OnMouseEvent(Event* event) override;
    bool OnKeyEvent(Event* event) override;

    uint32_t GetLevel() const { return level_; }

private:
    uint32_t level_;
    std::unique_ptr<FunctionObject> action_;
    uint32_t flags_;
};
