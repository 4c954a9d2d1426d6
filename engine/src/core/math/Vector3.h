#pragma once

#include "core/math/MathFunctions.h"

namespace math {

class Matrix4;

// A 3D point or direction. Transforms treat it as a row vector: v' = v * M.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    explicit Vector3(float all) : x(all), y(all), z(all) {}
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vector3 operator-() const { return Vector3(-x, -y, -z); }
    Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
    Vector3 operator-(const Vector3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
    Vector3 operator/(float s) const { return *this * (1.0f / s); }

    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }

    // True only when all three components are strictly smaller / greater.
    bool operator<(const Vector3& o) const { return x < o.x && y < o.y && z < o.z; }
    bool operator>(const Vector3& o) const { return x > o.x && y > o.y && z > o.z; }

    bool IsNearlyEqual(const Vector3& o, float eps) const
    {
        return math::IsNearlyEqual(x, o.x, eps) && math::IsNearlyEqual(y, o.y, eps) && math::IsNearlyEqual(z, o.z, eps);
    }
    // Equal within 0.00001 per component.
    bool operator==(const Vector3& o) const { return IsNearlyEqual(o, 0.00001f); }

    float Length() const { return Sqrt(x * x + y * y + z * z); }
    // In place; the zero vector gives non-finite components.
    Vector3& Normalize() { return *this *= InvSqrt(x * x + y * y + z * z); }
    Vector3& SetLength(float length) { return Normalize() *= length; }
    float Distance(const Vector3& o) const { return (*this - o).Length(); }

    float DotProduct(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vector3 CrossProduct(const Vector3& o) const
    {
        return Vector3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    // this + (o - this) * t; t is not clamped.
    Vector3 Lerp(const Vector3& o, float t) const { return *this + (o - *this) * t; }

    // As a point (x, y, z, 1) * m, without dividing by w.
    Vector3 Transform(const Matrix4& m) const;
    // As a point, then divided by its w; w exactly 0 gives the zero vector.
    Vector3 TransformProjected(const Matrix4& m) const;
    // As a direction: the upper-left 3x3 part only, no translation.
    Vector3 TransformNormal(const Matrix4& m) const;
};

inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

inline float DotProduct(const Vector3& a, const Vector3& b) { return a.DotProduct(b); }
inline void CrossProduct(Vector3& out, const Vector3& a, const Vector3& b) { out = a.CrossProduct(b); }

// In place: turns v about +Z by the angle, z unchanged.
void RotateZ(Vector3& v, float angle);

void HermiteVector3(Vector3& out, const Vector3& p0, const Vector3& p1, const Vector3& m0, const Vector3& m1, float t);
// The tangent of the Hermite path at t.
void HermiteDerivativeVector3(Vector3& out, const Vector3& p0, const Vector3& p1, const Vector3& m0, const Vector3& m1,
                              float t);

// The turn from a to b about +Z, in [0, 2pi).
float AngleBetween(Vector3 a, Vector3 b);

}  // namespace math
