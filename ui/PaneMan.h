// The pane manager: the panes in their layers, event routing, timers and the frame tick.
#pragma once

#include <cstdint>
#include <vector>

#include "app/LObject.h"
#include "app/PaneManLink.h"
#include "app/Singleton.h"

class PaneMan : public Singleton<PaneMan>, public LObject, public PaneManLink {
public:
    DECLARE_CLASS_RECORD()

    static constexpr uint32_t kFrameInterval = 16;
    // Housekeeping runs on every 61st due frame.
    static constexpr int kHousekeepingFrames = 60;

    PaneMan() = default;
    ~PaneMan() override;

    void Tick() override;
    void HandleEvent(Event* event) override;

    // Takes a pane that is not yet in a layer; the manager deletes it.
    void Adopt(LObject* pane) { panes_.push_back(pane); }

private:
    void FireDueTimers() {}
    void Housekeeping();
    void DrawAndPresent();

    std::vector<LObject*> panes_;
    uint32_t nextFrame_ = 0;
    int frameCounter_ = 0;
};
