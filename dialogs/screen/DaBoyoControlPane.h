// The picture of the object information panel: an ordinary image control, or the figure of a
// character composed from its look and drawn standing on the control's bottom centre.
#pragma once

#include <cstdint>

#include "graphics/HumanLook.h"
#include "graphics/YPFObject.h"
#include "ui/controls/ImageControlPane.h"

class DaBoyoControlPane : public ImageControlPane {
public:
    DECLARE_CLASS_RECORD()

    // The state of the standing figure, unarmed and armed.
    static constexpr uint16_t kStandingState = 5;
    static constexpr uint16_t kArmedState = 19;

    DaBoyoControlPane(const YPFObject* image, const Rect* rect);

    // The figure of the look from now on, until an ordinary image is given.
    void SetHumanLook(const HumanLook& look);
    void SetHumanMode(bool on) { humanMode_ = on ? 1 : 0; }
    bool IsHumanMode() const { return humanMode_ != 0; }
    const YPFDrawInfo& GetPose() const { return pose_; }

    void Draw(int32_t top, int32_t left) override;

private:
    uint32_t humanMode_ = 0;
    HumanLook look_;
    YPFDrawInfo pose_;
};
