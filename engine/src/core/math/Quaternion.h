#pragma once

namespace math {

class Matrix4;

// A rotation as {x, y, z, w}; the default is the identity (0, 0, 0, 1).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    Quaternion() = default;
    Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // The rotation matrix of this unit quaternion (row-vector convention); returns out.
    Matrix4& ToMatrix(Matrix4& out) const;
    // Sets this from angles in radians: yaw about Y, pitch about X, roll about Z. Returns this.
    Quaternion& FromYawPitchRoll(float yaw, float pitch, float roll);
    // Spherical interpolation from this (t = 0) to other (t = 1) along the
    // shorter arc, linear when the two are within 0.00001 of each other; the
    // result is not normalised. Returns out, which may be this or other.
    Quaternion& Slerp(const Quaternion& other, float t, Quaternion& out) const;
    float Dot(const Quaternion& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    // The unit quaternion whose ToMatrix equals the upper 3x3 part of m, which
    // must be a rotation.
    static Quaternion FromMatrix(const Matrix4& m);
};

}  // namespace math
