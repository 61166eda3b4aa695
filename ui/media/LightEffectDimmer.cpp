/*
 * Registers a pane of the light image's size in layer 3, with a Draw that paints nothing.
 */
#include "ui/media/LightEffectDimmer.h"

#include "graphics/LightMap.h"

LightEffectDimmer::LightEffectDimmer(uint32_t level) : level_(level), lightImage_(std::make_unique<LightMapImage>()) {
    // The light image is as large as the screen canvas.
    const int32_t width = lightImage_->GetWidth();
    const int32_t height = lightImage_->GetHeight();
    intensity_.reset(new uint8_t[static_cast<size_t>(width) * static_cast<size_t>(height)]);
    Rect r;
    Register(&MakeRect(r, 0, 0, width, height), nullptr, nullptr, kLayer);
}

// Defined here because deleting the light image needs the complete LightMapImage type, which the
// header only declares.
LightEffectDimmer::~LightEffectDimmer() = default;

void LightEffectDimmer::Draw(int32_t, int32_t) {}
