/*
 * Clamps negative sizes to 0 before allocating, so the cell count is never negative.
 */
#include "graphics/LightMap.h"

#include <algorithm>

#include "graphics/Screen.h"

DEFINE_CLASS_RECORD(LightMap, LObject)
DEFINE_CLASS_RECORD(LightMapImage, LObject)

LightMap::LightMap(int32_t width, int32_t height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), slots_(new Light[kLightSlots]) {
    // 2 x 1 tiles give 12 x 4 = 48 cells.
    cells_.reset(new uint32_t[static_cast<size_t>(GetCellColumns()) * static_cast<size_t>(GetCellRows())]);
}

LightMapImage::LightMapImage() : Image(Screen::CurrentWidth(), Screen::CurrentHeight(), 0) {}
