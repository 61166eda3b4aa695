// The Basic archive's legend icons.
#pragma once

#include <cstdint>
#include <vector>

namespace worldgen {

// Basic.dat entry 12: the icons of a character's legend lines, object 0 with frames 0 to 9,
// each a round badge of its own hue with as many dots as its frame number.
constexpr int kLegendIconEntry = 12;
constexpr int kLegendIconFrames = 10;
constexpr int32_t kLegendIconSize = 20;
std::vector<uint8_t> BuildLegendIcons();

}  // namespace worldgen
