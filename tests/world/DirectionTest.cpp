/*
 * Checks the map's direction, tile and matrix arithmetic against fixed tables, with no world or
 * screen set up. Directions 0 to 3 are up, right, down and left with y growing downward, and 4 to
 * 7 are the diagonals clockwise from up-right. Steps, opposites and the direction of a step must
 * agree with each other, and pixel conversions must undo tile conversions except where truncation
 * toward zero shifts negative tiles.
 */
#include "world/Direction.h"

#include <gtest/gtest.h>

#include "world/Matrix.h"
#include "world/TilePixels.h"

namespace {

Point P(int32_t x, int32_t y) {
    Point p;
    return MakePoint(p, x, y);
}

TEST(Direction, OfStepByTheSlopeInThousandths) {
    struct Case {
        int32_t x, y, direction;
    } cases[] = {
        // Axes and the zero vector.
        {0, 0, 0}, {0, -4, 0}, {0, 5, 2}, {3, 0, 1}, {-3, 0, 3},
        // Either side of 22.5 degrees: r = -400 and -600.
        {5, -2, 1}, {5, -3, 4}, {-5, 2, 3}, {-5, 3, 6},
        // Either side of 67.5 degrees.
        {1, -3, 0}, {-1, 3, 2}, {-2, -5, 0}, {2, 5, 2}, {10, 24, 5}, {10, 25, 2},
        // Exactly on the bounds: -414 and 414 fall to the larger sector, 2414 to the axis.
        {1000, -414, 1}, {1000, 414, 5}, {1000, -2414, 4}, {1000, 2414, 2}, {-1000, -2414, 0},
        // The diagonals and vectors too long for 32-bit thousandths.
        {1, 1, 5}, {-1, 1, 6}, {-1, -1, 7}, {1, -1, 4}, {2000000, -2000000, 4}, {-3, -2000000000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDirectionOfStep(P(c.x, c.y)), c.direction) << "(" << c.x << ", " << c.y << ")";
    // From (10, 10) to (7, 13) the step is (-3, 3), down-left, so the order of the arguments
    // matters.
    EXPECT_EQ(GetDirectionBetween(P(10, 10), P(7, 13)), 6);
}

TEST(Direction, StepsAndOppositesOfEveryValue) {
    const Point steps[8] = {P(0, -1), P(1, 0), P(0, 1), P(-1, 0), P(1, -1), P(1, 1), P(-1, 1), P(-1, -1)};
    for (int32_t d = 0; d < 8; ++d) {
        EXPECT_TRUE(IsValidDirection(d));
        EXPECT_EQ(GetDirectionStep(d), steps[d]) << d;
        EXPECT_EQ(GetDirectionOfStep(steps[d]), d);
        const int32_t opposite = GetOppositeDirection(d);
        EXPECT_EQ(GetDirectionStep(opposite), P(-steps[d].x, -steps[d].y)) << d;
        EXPECT_EQ(GetOppositeDirection(opposite), d);
    }
    // Values outside 0 to 7 get a zero step and kNoDirection, so they must never reach a table
    // lookup.
    for (int32_t d : {8, 9, -1, 255, INT32_MIN}) {
        EXPECT_FALSE(IsValidDirection(d));
        EXPECT_EQ(GetDirectionStep(d), P(0, 0)) << d;
        EXPECT_EQ(GetOppositeDirection(d), kNoDirection) << d;
    }
}

TEST(TilePixels, CentresAndTruncationTowardZero) {
    EXPECT_EQ(TileToPixelX(0), 24);
    EXPECT_EQ(TileToPixelY(0), 16);
    EXPECT_EQ(TileToPixelX(-1), -24);
    EXPECT_EQ(TileToPixelY(3), 112);
    EXPECT_EQ(PixelToTileX(-10), 0);
    EXPECT_EQ(PixelToTileX(-48), -1);
    EXPECT_EQ(PixelToTileX(95), 1);
    EXPECT_EQ(PixelToTileY(-31), 0);
    EXPECT_EQ(PixelToTileY(64), 2);
    // Tile -7 has its centre at -7 * 48 + 24 = -312, and -312 / 48 truncates to -6, one tile too
    // high.
    for (int32_t t : {-7, 0, 5, 200}) {
        EXPECT_EQ(PixelToTileX(TileToPixelX(t)), t < 0 ? t + 1 : t) << "x " << t;
        EXPECT_EQ(PixelToTileY(TileToPixelY(t)), t < 0 ? t + 1 : t) << "y " << t;
    }
    EXPECT_EQ(PixelRectToTiles(Rect{-40, -50, 672, 913}), (Rect{-1, -1, 21, 19}));
    // Edges scale by 32 down and 48 across without the half-tile offset of the centres.
    EXPECT_EQ(TileRectToPixels(Rect{1, 2, 21, 19}), (Rect{32, 96, 672, 912}));
}

TEST(Matrix, SixteenValuesRowByRow) {
    const Matrix m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(m.m[0][0], 1);
    EXPECT_EQ(m.m[0][3], 4);
    EXPECT_EQ(m.m[1][0], 5);
    EXPECT_EQ(m.m[3][0], 13);
    EXPECT_EQ(m.m[3][3], 16);
}

}  // namespace
