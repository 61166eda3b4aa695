// The eight compass directions of the tile grid: 0 N, 1 E, 2 S, 3 W, 4 NE, 5 SE, 6 SW, 7 NW, with
// y growing downwards. 8 stands for no particular direction.
#pragma once

#include <cstdint>

#include "app/Geometry.h"

constexpr int32_t kNoDirection = 8;

bool IsValidDirection(int32_t direction);
// The unit step of a direction; (0, 0) for 8 and every other value outside 0..7.
Point GetDirectionStep(int32_t direction);
// The nearest of the eight directions to the vector; the zero vector gives N.
int32_t GetDirectionOfStep(const Point& vector);
// The opposite direction; 8 (no direction) for a value outside 0..7.
int32_t GetOppositeDirection(int32_t direction);
int32_t GetDirectionBetween(const Point& from, const Point& to);
