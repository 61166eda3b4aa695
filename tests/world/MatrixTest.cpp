// The effect runner's transform: products, rotations and the projection between effect space
// and map pixels.
#include "world/Matrix.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

void ExpectNear(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(MatrixOps, RotationsTurnPointsAsTheFacingsNeed) {
    // Ten units north turned by the facing of east lands ten units east.
    ExpectNear(Matrix::TransformPoint(Matrix::FromEuler(0, 0, -90), {10, 0, 0}), {0, -10, 0});
    struct Case {
        int32_t a, b, c;
        Vector3 in, out;
    };
    const Case cases[] = {
        {0, 0, 0, {1, 2, 3}, {1, 2, 3}},
        {90, 0, 0, {0, 1, 0}, {0, 0, 1}},   // about x: y turns into z
        {0, 90, 0, {0, 0, 1}, {1, 0, 0}},   // about y: z turns into x
        {0, 0, 90, {1, 0, 0}, {0, 1, 0}},   // about z: x turns into y
        {0, 0, 180, {10, 0, 0}, {-10, 0, 0}},
        {90, 90, 0, {1, 0, 0}, {0, 1, 0}},  // Ry first (x to -z), then Rx (-z to y)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
        ExpectNear(Matrix::TransformPoint(Matrix::FromEuler(c.a, c.b, c.c), c.in), c.out);
    }
}

TEST(MatrixOps, ProductsTranslationsAndTheDivide) {
    const Matrix t = Matrix::Translation({1, 2, 3});
    EXPECT_EQ(t.m[0][3], 1.0f);
    EXPECT_EQ(t.m[1][3], 2.0f);
    EXPECT_EQ(t.m[2][3], 3.0f);
    ExpectNear(t.GetTranslation(), {1, 2, 3});
    // A x B applies B first: rotate, then move.
    const Matrix m = Matrix::Multiply(t, Matrix::FromEuler(0, 0, 90));
    ExpectNear(Matrix::TransformPoint(m, {1, 0, 0}), {1, 3, 3});
    const Matrix counted(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const Matrix square = Matrix::Multiply(counted, counted);
    EXPECT_EQ(square.m[0][0], 90.0f);
    EXPECT_EQ(square.m[1][2], 254.0f);
    EXPECT_EQ(square.m[3][3], 600.0f);
    // The fourth row divides.
    const Matrix half(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2);
    ExpectNear(Matrix::TransformPoint(half, {2, 4, 6}), {1, 2, 3});
}

TEST(MatrixOps, ProjectAndUnproject) {
    Point pixel;
    int16_t elevation = -1;
    Matrix::Project({-1, -1, 0}, pixel, elevation);
    EXPECT_EQ(pixel, (Point{32, 48}));
    EXPECT_EQ(elevation, 0);
    const Vector3 p = Matrix::Unproject(Point{64, 96}, 32);
    ExpectNear(p, {-3, -2, 1});
    Matrix::Project(p, pixel, elevation);
    EXPECT_EQ(pixel, (Point{64, 96}));
    EXPECT_EQ(elevation, 32);
    // Any point at a height above its ground goes and comes back (heights below round toward
    // zero).
    for (int32_t y = 0; y < 200; y += 7)
        for (int32_t x = 0; x < 300; x += 11)
            for (int16_t e : {int16_t{0}, int16_t{17}, int16_t{40}}) {
                Matrix::Project(Matrix::Unproject(Point{y, x}, e), pixel, elevation);
                ASSERT_EQ(pixel, (Point{y, x})) << x << " " << y << " " << e;
                ASSERT_EQ(elevation, e);
            }
    // Values no map holds (a damaged effect file) stay in a range later sums cannot overflow.
    const float huge = std::numeric_limits<float>::max(), nan = std::numeric_limits<float>::quiet_NaN();
    Matrix::Project({nan, -huge, huge}, pixel, elevation);
    EXPECT_EQ(pixel.x, 16777216);
    EXPECT_LE(pixel.y, 0);
}

}  // namespace
