// What every part of the test server's world moves by: the tile step of each of the eight
// directions (N, E, S, W, NE, SE, SW, NW) and the speed the server's motions play at.
#pragma once

#include <cstdint>

namespace testserver {

inline constexpr int kStepX[8] = {0, 1, 0, -1, 1, 1, -1, -1};
inline constexpr int kStepY[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
inline constexpr uint16_t kMotionSpeed = 100;

}  // namespace testserver
