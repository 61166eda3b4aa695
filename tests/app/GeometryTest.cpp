/*
 * Checks the point and rectangle helpers against literal values, from edge tests and overlap to
 * hashing and replacing tabs in place. Rectangles are written as top, left, bottom, right through
 * R, while MakeRect and MakePoint take the horizontal value first, so swapping the two orders
 * gives wrong expectations without a compile error. The tests share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/Geometry.h"

namespace {

Rect R(int32_t top, int32_t left, int32_t bottom, int32_t right) { return Rect{top, left, bottom, right}; }

TEST(Geometry, ContainsTakesTopAndLeftEdgesOnly) {
    const Rect rect = R(10, 20, 30, 40);
    struct Case {
        int32_t y, x;
        bool inside;
    } cases[] = {{10, 20, true}, {29, 39, true}, {30, 20, false}, {10, 40, false}, {9, 25, false}, {15, 19, false}};
    for (const Case& c : cases) EXPECT_EQ(Rect::Contains(c.y, c.x, rect), c.inside) << c.y << "," << c.x;
}

TEST(Geometry, IntersectOfTouchingRectanglesIsEmptyAndZeroed) {
    // Starts non-zero so that the next check proves a failed intersection overwrites the output.
    Rect out = R(1, 2, 3, 4);
    EXPECT_FALSE(Rect::Intersect(R(0, 0, 10, 10), R(0, 10, 10, 20), &out));
    EXPECT_EQ(out, Rect{});
    EXPECT_TRUE(Rect::Intersect(R(0, 0, 10, 10), R(5, -5, 20, 5), &out));
    EXPECT_EQ(out, R(5, 0, 10, 5));
    EXPECT_TRUE(Rect::Intersect(R(0, 0, 10, 10), R(5, 5, 6, 6), nullptr));
}

TEST(Geometry, UnionIgnoresAnEmptyRectangleWhereverItLies) {
    Rect out;
    // Bottom 400 lies above top 500, so this rectangle counts as empty although it is 400 wide.
    EXPECT_EQ(Rect::Union(R(500, 500, 400, 900), R(1, 2, 3, 4), out), R(1, 2, 3, 4));
    EXPECT_EQ(Rect::Union(R(1, 2, 3, 4), R(-50, -50, -50, 70), out), R(1, 2, 3, 4));
    EXPECT_EQ(Rect::Union(R(0, 0, 10, 10), R(5, -5, 20, 5), out), R(0, -5, 20, 10));
}

TEST(Geometry, InflateAndOffset) {
    Rect rect = R(10, 10, 20, 20);
    // Shrinking by 8 would cross the edges (18 and 12), so both collapse to the midpoint 15.
    Rect::Inflate(rect, -8, -8);
    EXPECT_EQ(rect, R(15, 15, 15, 15));
    rect = R(10, 10, 20, 20);
    Rect::Inflate(rect, 2, 3);
    EXPECT_EQ(rect, R(7, 8, 23, 22));
    // Collapsing rounds toward zero.
    rect = R(-3, -3, 0, 0);
    Rect::Inflate(rect, -4, -4);
    EXPECT_EQ(rect, R(-1, -1, -1, -1));
    Rect::Offset(rect, 5, -2);
    EXPECT_EQ(rect, R(-3, 4, -3, 4));
    EXPECT_TRUE(Rect::IsEmpty(rect));
}

TEST(Geometry, MakeTakesHorizontalFirst) {
    Rect rect;
    EXPECT_EQ(MakeRect(rect, 1, 2, 3, 4), R(2, 1, 4, 3));
    EXPECT_EQ(rect.Width(), 2);
    EXPECT_EQ(rect.Height(), 2);
    Point point;
    MakePoint(point, 7, 9);
    EXPECT_EQ(point.y, 9);
    EXPECT_EQ(point.x, 7);
    EXPECT_TRUE(Point::IsEqual(point, Point{9, 7}));
}

TEST(Geometry, HashesAndTabs) {
    EXPECT_EQ(HashWideString(u"ab"), 97u * 5 + 98);
    EXPECT_EQ(HashWideString(u""), 0u);
    EXPECT_EQ(HashInteger(0xDEADBEEF), 0xDEADBEEFu);
    EXPECT_EQ(HashPoint(Point{3, 4}), 4u * 5 + 3);
    // The sum wraps at 32 bits: 0x40000000 * 5 leaves 0x40000000, and x = -1 brings it to
    // 0x3FFFFFFF.
    EXPECT_EQ(HashPoint(Point{-1, 0x40000000}), 0x40000000u * 5u - 1u);
    std::u16string text = u"a\tb\t\tc";
    TabsToLineBreaks(text.data());
    EXPECT_EQ(text, u"a\rb\r\rc");
}

}  // namespace
