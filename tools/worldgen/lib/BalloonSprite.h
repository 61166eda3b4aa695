// The speech balloons' frame sprite of the generated world (Basic.dat entry 20): object 0 frames
// said lines (dark inside, light edge, for light text), object 1 shop titles (parchment, for
// black text). Frames 0 to 8 are the nine pieces, each 8 x 8, except the bottom-left piece 6:
// 16 x 22, its lower 14 rows a tail pointing down at the speaker.
#pragma once

#include <cstdint>
#include <vector>

namespace worldgen {

constexpr int kBalloonEntry = 20;
constexpr int32_t kBalloonPiece = 8;
constexpr int32_t kBalloonTailWidth = 16;
constexpr int32_t kBalloonTailHeight = 22;

std::vector<uint8_t> BuildBalloonSprite();

}  // namespace worldgen
