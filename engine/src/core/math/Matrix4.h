#pragma once

#include "core/math/Vector3.h"

namespace math {

struct Quaternion;

// A 4x4 float matrix in row order: element (row r, column c) is m[4r + c].
// Points are row vectors multiplied on the left, (x, y, z, 1) * M, so the
// translation lies in row 3 (m[12], m[13], m[14]); the product A * B applies
// A first, then B. All rotation builders follow this convention: a positive
// angle about Z turns the X axis towards the Y axis.
class Matrix4 {
public:
    float m[16];

    // Contents are not set; use SetIdentity or a builder.
    Matrix4() = default;
    constexpr Matrix4(float m00, float m01, float m02, float m03,
                      float m10, float m11, float m12, float m13,
                      float m20, float m21, float m22, float m23,
                      float m30, float m31, float m32, float m33)
        : m{m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33}
    {
    }

    float& operator()(int row, int column) { return m[4 * row + column]; }
    float operator()(int row, int column) const { return m[4 * row + column]; }

    Matrix4& SetIdentity();
    static Matrix4 Identity() { return Matrix4().SetIdentity(); }

    // out = this * other; returns out. out may be this matrix but must not be other.
    Matrix4& Multiply(const Matrix4& other, Matrix4& out) const;
    Matrix4& operator*=(const Matrix4& other);

    Matrix4& operator+=(const Matrix4& other);
    Matrix4 operator-(const Matrix4& other) const;
    Matrix4 operator*(float s) const;
    Matrix4& operator*=(float s);
    Matrix4& operator/=(float s);

    bool IsNearlyEqual(const Matrix4& other, float eps) const;
    bool operator!=(const Matrix4& other) const { return !IsNearlyEqual(other, 0.00001f); }

    float Determinant() const;
    // out = the inverse; a singular matrix gives the all-zero matrix. out may be
    // this matrix. The determinant is stored when determinantOut is given.
    Matrix4& Inverse(Matrix4& out, float* determinantOut = nullptr) const;
    // Element-wise this + t * (other - this).
    Matrix4& Lerp(const Matrix4& other, float t, Matrix4& out) const;

    Vector3 GetTranslation() const { return Vector3(m[12], m[13], m[14]); }

    static Matrix4 RotationX(float angle);
    static Matrix4 RotationY(float angle);
    static Matrix4 RotationZ(float angle);
    // The axis need not be unit length.
    static Matrix4 RotationAxis(const Vector3& axis, float angle);
    // The matrix of Quaternion::FromYawPitchRoll(yaw, pitch, roll).
    static Matrix4 RotationEuler(float yaw, float pitch, float roll);
    // RotationEuler(v.y, v.x, v.z).
    static Matrix4 RotationFromVector3(const Vector3& v);
    static Matrix4 Scaling(float sx, float sy, float sz);
    static Matrix4 Scaling(const Vector3& s);
    static Matrix4 Translation(float x, float y, float z);
    static Matrix4 Translation(const Vector3& t);

    // Rows 0-2 are the columns of rotation.ToMatrix (its transpose), each times
    // its scale factor; row 3 is (translation, 1). A scale within 0.001 of
    // (1, 1, 1) is not applied.
    static Matrix4 Compose(const Vector3& scale, const Quaternion& rotation, const Vector3& translation);
    // Scale per row (the row lengths, or the signed diagonal when the upper
    // 3x3 part has no off-diagonal element), the rotation whose ToMatrix gives
    // the rows divided by their scale, and the translation. A row with scale 0
    // is left as it is.
    void Decompose(Vector3& scaleOut, Quaternion& rotationOut, Vector3& translationOut) const;
};

// As Matrix4::Decompose; a mirroring matrix (negative determinant after the
// scale is taken out) gets a negative x scale, and the rotation is taken from
// the rows with that sign applied, so scale, rotation and translation rebuild m.
void DecomposeMatrix(const Matrix4& m, Vector3& translationOut, Quaternion& rotationOut, Vector3& scaleOut);

// Right-handed view matrix looking from eye towards at.
Matrix4 LookAtRH(const Vector3& eye, const Vector3& at, const Vector3& up);
// Right-handed perspective projection of the view volume with the given
// near-plane edges and near/far distances (depth 0 at zn, 1 at zf).
Matrix4 PerspectiveOffCenterRH(float left, float right, float bottom, float top, float zn, float zf);

// A viewport in target pixels (y downwards) with its depth range.
struct Viewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

// Projects a point through world, view and projection into viewport pixels
// (x right, y down) and viewport depth.
Vector3 ProjectPoint(const Vector3& point, const Viewport& viewport, const Matrix4& projection, const Matrix4& view,
                     const Matrix4& world);

}  // namespace math
