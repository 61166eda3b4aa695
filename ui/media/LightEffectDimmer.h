// A full-screen pane in layer 3 that the account dialogs keep while they are open. It holds a
// screen-size light image and an intensity byte per pixel for a dimming effect that is never
// computed: it draws nothing and takes no event, so input passes to the panes below it.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/core/Pane.h"

class LightMapImage;

class LightEffectDimmer : public Pane {
public:
    static constexpr int32_t kLayer = 3;

    // Registers itself over the whole screen.
    explicit LightEffectDimmer(uint32_t level);
    ~LightEffectDimmer() override;

    void Draw(int32_t top, int32_t left) override;

    uint32_t GetLevel() const { return level_; }
    const LightMapImage* GetLightImage() const { return lightImage_.get(); }
    const uint8_t* GetIntensityMap() const { return intensity_.get(); }

private:
    uint32_t level_;
    std::unique_ptr<LightMapImage> lightImage_;
    // Allocated and never initialised: nothing reads it.
    std::unique_ptr<uint8_t[]> intensity_;
};
