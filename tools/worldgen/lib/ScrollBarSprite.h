// The default scroll-bar sprite of the generated world (Basic.dat entry 22, object 0): frames 0
// and 1 the track's caps, 2 the tiled track, 3 and 4 the up arrow normal and pressed, 5 and 6 the
// down arrow, 7 the thumb; 16 pixels wide, light on a dark track.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

constexpr int kScrollBarEntry = 22;
constexpr int32_t kScrollBarWidth = 16;

// One more object of the bar's eight frames.
void AddScrollBarObject(YPFFileDesc& file);
std::vector<uint8_t> BuildScrollBarSprite();

}  // namespace worldgen
