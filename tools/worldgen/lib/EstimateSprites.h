// The Basic archive's frames of the item estimate window.
#pragma once

#include <cstdint>
#include <vector>

namespace worldgen {

// Basic.dat entry 11, object 0: frames 0 and 1 the large window (215 x 200), 2 and 3 the small
// one (172 x 122); the second of each pair opens to the left of the point, its tab on the right.
// A light card with a darker edge and a band behind the name, so black field texts read on it.
constexpr int kEstimateFrameEntry = 11;
constexpr int32_t kEstimateLargeWidth = 215;
constexpr int32_t kEstimateLargeHeight = 200;
constexpr int32_t kEstimateSmallWidth = 172;
constexpr int32_t kEstimateSmallHeight = 122;
std::vector<uint8_t> BuildEstimateFrames();

}  // namespace worldgen
