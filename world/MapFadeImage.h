// A snapshot of the map view as the screen shows it, drawn at a constant alpha while the view
// fades between two maps.
#pragma once

#include <cstdint>

#include "graphics/Image.h"

class MapFadeImage : public Image {
public:
    static constexpr uint8_t kOpaque = 31;

    // Draws the map screen into a screen-sized canvas of its own and keeps its pixels.
    MapFadeImage();

    void SetAlpha(uint8_t alpha) { alpha_ = alpha; }
    uint8_t GetAlpha() const { return alpha_; }

private:
    uint8_t alpha_ = kOpaque;
};
