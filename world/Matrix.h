// The 4 x 4 transform of the effect runner, sixteen values row by row (m00, m01, ..., m33).
// Points are columns (x, y, z, 1), so a translation lives in the fourth column.
//
// Effect space: x runs against the map's y (one unit is a tile row, 32 pixels), y against the
// map's x (one unit is a tile column, 48 pixels), z upward (one unit is 32 pixels).
#pragma once

#include <cstdint>

#include "app/Geometry.h"
#include "app/LObject.h"

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class Matrix : public LObject {
public:
    // The values are left unset: the user fills them before use.
    Matrix() {}
    Matrix(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
           float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}
    Matrix(const Matrix& other) : LObject() { CopyValues(other); }
    Matrix& operator=(const Matrix& other) {
        CopyValues(other);
        return *this;
    }

    // a x b.
    static Matrix Multiply(const Matrix& a, const Matrix& b);
    // M x (p, 1) with the perspective divide.
    static Vector3 TransformPoint(const Matrix& matrix, const Vector3& p);
    static Matrix Translation(const Vector3& t);
    // Rx(a) x Ry(b) x Rz(c), right-handed, in whole degrees.
    static Matrix FromEuler(int32_t a, int32_t b, int32_t c);
    // The map pixel point and the elevation in pixels of an effect-space point.
    static void Project(const Vector3& p, Point& pixel, int16_t& elevation);
    static Vector3 Unproject(const Point& pixel, int16_t elevation);

    // The fourth column.
    Vector3 GetTranslation() const { return Vector3{m[0][3], m[1][3], m[2][3]}; }

    float m[4][4];

private:
    void CopyValues(const Matrix& other) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m[r][c] = other.m[r][c];
    }
};
