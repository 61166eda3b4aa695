#include "graphics/LightMap.h"

#include <algorithm>

#include "graphics/Screen.h"

DEFINE_CLASS_RECORD(LightMap, LObject)
DEFINE_CLASS_RECORD(LightMapImage, LObject)

LightMap::LightMap(int32_t width, int32_t height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), slots_(new Light[kLightSlots]) {
    cells_.reset(new uint32_t[static_cast<size_t>(GetCellColumns()) * static_cast<size_t>(GetCellRows())]);
}

namespace {

int32_t ScreenWidth() { return Screen::Instance() ? Screen::Instance()->GetWidth() : 800; }
int32_t ScreenHeight() { return Screen::Instance() ? Screen::Instance()->GetHeight() : 600; }

}  // namespace

LightMapImage::LightMapImage() : Image(ScreenWidth(), ScreenHeight(), 0) {}
