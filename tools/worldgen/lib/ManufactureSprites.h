// The pictures of the item manufacture window (Basic.dat entry 16). Object 0: the frames for 4,
// 6, 8 and 10 cells, 120 px wide and 203 + (n - 4) x 17 px high. Object 1: the four titles
// (frame = kind). Objects 2 and 3: the manufacture and cancel buttons. Objects 4 to 7: the kinds'
// pictures, eight frames each of kManufacturePictureWidth x kManufacturePictureHeight.
#pragma once

#include <cstdint>
#include <vector>

namespace worldgen {

constexpr int kManufactureEntry = 16;
constexpr int32_t kManufacturePictureWidth = 60;
constexpr int32_t kManufacturePictureHeight = 40;
constexpr int kManufacturePictureFrames = 8;
std::vector<uint8_t> BuildManufactureSprites();

}  // namespace worldgen
