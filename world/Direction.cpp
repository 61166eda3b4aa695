/*
 * Converts between direction numbers, tile steps and free vectors. kSteps and kOpposite are
 * indexed by direction number, so their order must stay that of the enum.
 */
#include "world/Direction.h"

namespace {

struct Step {
    int8_t x;
    int8_t y;
};
constexpr Step kSteps[8] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
constexpr int32_t kOpposite[8] = {2, 3, 0, 1, 6, 7, 4, 5};

enum : int32_t { N = 0, E = 1, S = 2, W = 3, NE = 4, SE = 5, SW = 6, NW = 7 };

}  // namespace

bool IsValidDirection(int32_t direction) { return direction >= 0 && direction < 8; }

Point GetDirectionStep(int32_t direction) {
    Point step;
    if (IsValidDirection(direction)) MakePoint(step, kSteps[direction].x, kSteps[direction].y);
    return step;
}

int32_t GetDirectionOfStep(const Point& vector) {
    // Handled first because the slope below divides by x.
    if (vector.x == 0) return vector.y < 1 ? N : S;
    // The slope in thousandths against the tangents of 22.5 and 67.5 degrees; 64 bits so that
    // no vector of 32-bit parts overflows.
    const int64_t r = static_cast<int64_t>(vector.y) * 1000 / vector.x;
    // Opposite vectors share a slope, so the sign of x decides between them: (2, 1) and (-2, -1)
    // both give 500, the first meaning SE and the second NW.
    const bool east = vector.x > 0;
    if (r < -2414) return east ? N : S;
    if (r < -414) return east ? NE : SW;
    if (r < 414) return east ? E : W;
    if (r < 2414) return east ? SE : NW;
    return east ? S : N;
}

int32_t GetOppositeDirection(int32_t direction) {
    return IsValidDirection(direction) ? kOpposite[direction] : kNoDirection;
}

int32_t GetDirectionBetween(const Point& from, const Point& to) {
    Point delta;
    return GetDirectionOfStep(MakePoint(delta, to.x - from.x, to.y - from.y));
}
