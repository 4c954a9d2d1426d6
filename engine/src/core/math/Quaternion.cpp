#include "core/math/Quaternion.h"

#include "core/math/MathFunctions.h"
#include "core/math/Matrix4.h"

#include <cmath>

namespace math {

Matrix4& Quaternion::ToMatrix(Matrix4& out) const
{
    out = Matrix4(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                  2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                  2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
                  0, 0, 0, 1);
    return out;
}

Quaternion& Quaternion::FromYawPitchRoll(float yaw, float pitch, float roll)
{
    float sy = Sin(yaw * 0.5f), cy = Cos(yaw * 0.5f);
    float sp = Sin(pitch * 0.5f), cp = Cos(pitch * 0.5f);
    float sr = Sin(roll * 0.5f), cr = Cos(roll * 0.5f);
    x = cy * sp * cr + sy * cp * sr;
    y = sy * cp * cr - cy * sp * sr;
    z = cy * cp * sr - sy * sp * cr;
    w = cy * cp * cr + sy * sp * sr;
    return *this;
}

Quaternion& Quaternion::Slerp(const Quaternion& other, float t, Quaternion& out) const
{
    Quaternion to = other;
    float d = Dot(to);
    if (d < 0.0f) {
        d = -d;
        to = Quaternion(-to.x, -to.y, -to.z, -to.w);
    }
    float s0 = 1.0f - t, s1 = t;
    if (1.0f - d > 0.00001f) {
        const float theta = std::acos(d);
        const float inverseSine = 1.0f / Sin(theta);
        s0 = Sin((1.0f - t) * theta) * inverseSine;
        s1 = Sin(t * theta) * inverseSine;
    }
    const Quaternion from = *this;
    out = Quaternion(s0 * from.x + s1 * to.x, s0 * from.y + s1 * to.y, s0 * from.z + s1 * to.z,
                     s0 * from.w + s1 * to.w);
    return out;
}

// Takes the largest of w, x, y, z from the diagonal first (best conditioned),
// then the others from the sums and differences of the off-diagonal pairs.
// Outside the trace branch the chosen diagonal element is the largest, so
// the root's argument is at least 1.
Quaternion Quaternion::FromMatrix(const Matrix4& m)
{
    float trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace > 0.0f) {
        float s = Sqrt(trace + 1.0f) * 2.0f;  // 4w
        return Quaternion((m(1, 2) - m(2, 1)) / s, (m(2, 0) - m(0, 2)) / s, (m(0, 1) - m(1, 0)) / s, 0.25f * s);
    }
    if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
        float s = Sqrt(1.0f + m(0, 0) - m(1, 1) - m(2, 2)) * 2.0f;  // 4x
        return Quaternion(0.25f * s, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s, (m(1, 2) - m(2, 1)) / s);
    }
    if (m(1, 1) > m(2, 2)) {
        float s = Sqrt(1.0f + m(1, 1) - m(0, 0) - m(2, 2)) * 2.0f;  // 4y
        return Quaternion((m(0, 1) + m(1, 0)) / s, 0.25f * s, (m(1, 2) + m(2, 1)) / s, (m(2, 0) - m(0, 2)) / s);
    }
    float s = Sqrt(1.0f + m(2, 2) - m(0, 0) - m(1, 1)) * 2.0f;  // 4z
    return Quaternion((m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, 0.25f * s, (m(0, 1) - m(1, 0)) / s);
}

}  // namespace math
