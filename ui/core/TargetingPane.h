// A pane that captures the mouse while the player chooses a target: the pane manager turns
// mouse moves into target-over events and the left press into a target-chosen event for the
// pane that answered last. The pane itself takes every mouse event; the left press ends it.
#pragma once

#include "ui/core/Pane.h"

class TargetingPane : public Pane {
public:
    static constexpr int32_t kLayer = 4;

    TargetingPane();

    bool OnMouseEvent(Event* event) override;
    // Closes the pane; the pane manager has no targeting pane any more.
    virtual void End();
};
