/*
 * Builds and applies 4 x 4 matrices and converts between world points and screen pixels. Points
 * are column vectors, so Multiply(a, b) applies b first, and Translation keeps its offset in the
 * last column. Project and Unproject use 48 pixels per unit of y and 32 per unit of x or z.
 */
#include "world/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
constexpr double kRadiansPerDegree = 0.017453292519444445;

// Truncation toward zero held to a range far beyond any map, so that a damaged effect file
// (which can carry any float) gives pixel values that later sums cannot overflow.
constexpr double kPixelLimit = 16777216.0;
int32_t Trunc(double v) {
    // std::clamp lets NaN through, and casting NaN to an integer is undefined.
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -kPixelLimit, kPixelLimit));
}
}  // namespace

Matrix Matrix::Multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

Vector3 Matrix::TransformPoint(const Matrix& matrix, const Vector3& p) {
    const float in[4] = {p.x, p.y, p.z, 1.0f};
    float out[4];
    for (int r = 0; r < 4; ++r) {
        float sum = 0.0f;
        for (int c = 0; c < 4; ++c) sum += matrix.m[r][c] * in[c];
        out[r] = sum;
    }
    // Translation and FromEuler matrices leave out[3] at 1; the division matters for other last
    // rows.
    return Vector3{out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

Matrix Matrix::Translation(const Vector3& t) {
    return Matrix(1, 0, 0, t.x, 0, 1, 0, t.y, 0, 0, 1, t.z, 0, 0, 0, 1);
}

// Angles are in degrees. The product turns a point about z by c, then about y by b, then about x
// by a; swapping the order changes the result.
Matrix Matrix::FromEuler(int32_t a, int32_t b, int32_t c) {
    const double ra = a * kRadiansPerDegree, rb = b * kRadiansPerDegree, rc = c * kRadiansPerDegree;
    const double sa = std::sin(ra), ca = std::cos(ra), sb = std::sin(rb), cb = std::cos(rb);
    const double sc = std::sin(rc), cc = std::cos(rc);
    auto f = [](double v) { return static_cast<float>(v); };
    return Matrix(f(cc * cb), f(-sc * cb), f(sb), 0,                                       //
                  f(cc * sb * sa + sc * ca), f(cc * ca - sc * sb * sa), f(-cb * sa), 0,   //
                  f(sc * sa - cc * sb * ca), f(sc * sb * ca + cc * sa), f(cb * ca), 0,    //
                  0, 0, 0, 1);
}

void Matrix::Project(const Vector3& p, Point& pixel, int16_t& elevation) {
    // The point (-2, -1, 0.5) gives 48.5, cut to pixel x 48; likewise pixel y is 48 and elevation
    // 16.
    pixel.x = Trunc(0.5 - static_cast<double>(p.y) * 48.0);
    pixel.y = Trunc(0.5 - (static_cast<double>(p.x) + static_cast<double>(p.z)) * 32.0);
    elevation = static_cast<int16_t>(Trunc(static_cast<double>(p.z) * 32.0 + 0.5));
}

Vector3 Matrix::Unproject(const Point& pixel, int16_t elevation) {
    // Project mixed z into pixel y, so elevation is added back first: -(48 + 16) / 32 returns x =
    // -2.
    return Vector3{-static_cast<float>(pixel.y + elevation) * 0.03125f, -static_cast<float>(pixel.x) * 0.020833334f,
                   static_cast<float>(elevation) * 0.03125f};
}
