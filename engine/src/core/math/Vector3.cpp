/*
 * Applies matrices to row vectors, with the translation in elements 12 to 14, and adds Z rotation,
 * Hermite curves and angles. The projected transform reuses the plain one and scales by 1/w, while
 * the curve functions run the scalar helpers once per component.
 */
#include "core/math/Vector3.h"

#include "core/math/Matrix4.h"

#include <algorithm>

namespace math {

Vector3 Vector3::Transform(const Matrix4& m) const
{
    const float* e = m.m;
    return Vector3(x * e[0] + y * e[4] + z * e[8] + e[12],
                   x * e[1] + y * e[5] + z * e[9] + e[13],
                   x * e[2] + y * e[6] + z * e[10] + e[14]);
}

Vector3 Vector3::TransformProjected(const Matrix4& m) const
{
    const float* e = m.m;
    float w = x * e[3] + y * e[7] + z * e[11] + e[15];
    if (w == 0.0f)
        return Vector3();
    return Transform(m) * (1.0f / w);
}

Vector3 Vector3::TransformNormal(const Matrix4& m) const
{
    const float* e = m.m;
    return Vector3(x * e[0] + y * e[4] + z * e[8],
                   x * e[1] + y * e[5] + z * e[9],
                   x * e[2] + y * e[6] + z * e[10]);
}

void RotateZ(Vector3& v, float angle)
{
    float c = Cos(angle);
    float s = Sin(angle);
    // The old v.x is still needed for v.y, so the new x waits in a local.
    float x = v.x * c - v.y * s;
    v.y = v.x * s + v.y * c;
    v.x = x;
}

void HermiteVector3(Vector3& out, const Vector3& p0, const Vector3& p1, const Vector3& m0, const Vector3& m1, float t)
{
    out = Vector3(Hermite(p0.x, p1.x, m0.x, m1.x, t),
                  Hermite(p0.y, p1.y, m0.y, m1.y, t),
                  Hermite(p0.z, p1.z, m0.z, m1.z, t));
}

void HermiteDerivativeVector3(Vector3& out, const Vector3& p0, const Vector3& p1, const Vector3& m0, const Vector3& m1,
                              float t)
{
    out = Vector3(HermiteDerivative(p0.x, p1.x, m0.x, m1.x, t),
                  HermiteDerivative(p0.y, p1.y, m0.y, m1.y, t),
                  HermiteDerivative(p0.z, p1.z, m0.z, m1.z, t));
}

float AngleBetween(Vector3 a, Vector3 b)
{
    a.Normalize();
    b.Normalize();
    // Rounding can push the dot product slightly past 1, where acos would give NaN.
    float angle = std::acos(std::clamp(a.DotProduct(b), -1.0f, 1.0f));
    // acos covers only 0 to pi, so the cross product's sign picks the direction: from (1, 0, 0) to
    // (0, -1, 0) z is -1 and pi/2 becomes 3pi/2.
    if (a.CrossProduct(b).z < 0.0f)
        return kTwoPi - angle;
    return angle;
}

}  // namespace math
