/*
 * Builds, combines, inverts and takes apart 4x4 transforms for row vectors. Determinant and
 * Inverse both rest on ComputeMinors, and the two decompositions both rest on SplitScale, so a
 * change to either helper reaches both of its users. Rotations given as Euler angles or
 * quaternions pass through Quaternion, while axis rotations are written out directly. The view and
 * projection builders produce matrices that ProjectPoint chains in the order world, view,
 * projection.
 */
#include "core/math/Matrix4.h"

#include "core/math/Quaternion.h"

namespace math {

namespace {

// Constant-initialised, so it is valid during other files' static initialisation.
constexpr Matrix4 kIdentity(1, 0, 0, 0,
                            0, 1, 0, 0,
                            0, 0, 1, 0,
                            0, 0, 0, 1);

// The twelve 2x2 minors of rows 0-1 (s) and rows 2-3 (c) and the
// determinant they give (Laplace expansion along the two row pairs).
struct Minors {
    // Both arrays list the column pairs in the order 01, 02, 03, 12, 13, 23, so s[i] and c[5 - i]
    // cover complementary columns.
    float s[6];
    float c[6];
    float determinant;
};

Minors ComputeMinors(const Matrix4& a)
{
    Minors n;
    n.s[0] = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    n.s[1] = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    n.s[2] = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    n.s[3] = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    n.s[4] = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    n.s[5] = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    n.c[5] = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    n.c[4] = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    n.c[3] = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    n.c[2] = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    n.c[1] = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    n.c[0] = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    // Each product joins complementary column pairs, and its sign is the parity of that column
    // order. For the identity only s[0] * c[5] = 1 remains.
    n.determinant = n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] +
                    n.s[5] * n.c[0];
    return n;
}

// Scale per row and the upper 3x3 rows divided by it (row 3 = (0, 0, 0, 1)).
void SplitScale(const Matrix4& m, Vector3& scale, Matrix4& normalised)
{
    // A purely diagonal matrix keeps its signs: diag(-2, 3, 4) gives scale (-2, 3, 4) and an
    // identity rotation, where row lengths would lose the minus. The test is exact, so any tiny
    // off-diagonal value switches to lengths.
    bool offDiagonal = m(0, 1) != 0 || m(0, 2) != 0 || m(1, 0) != 0 || m(1, 2) != 0 || m(2, 0) != 0 || m(2, 1) != 0;
    float factors[3];
    for (int row = 0; row < 3; ++row) {
        Vector3 r(m(row, 0), m(row, 1), m(row, 2));
        factors[row] = offDiagonal ? r.Length() : m(row, row);
    }
    scale = Vector3(factors[0], factors[1], factors[2]);
    // Starting from the identity keeps the translation out of the result, since only the upper 3x3
    // part is overwritten.
    normalised = kIdentity;
    for (int row = 0; row < 3; ++row) {
        // A zero scale uses factor 1, which avoids a division by zero.
        float inverse = factors[row] != 0.0f ? 1.0f / factors[row] : 1.0f;
        for (int column = 0; column < 3; ++column)
            normalised(row, column) = m(row, column) * inverse;
    }
}

// The unit vector along v; the zero vector stays zero.
Vector3 NormalizedOrZero(Vector3 v)
{
    float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : Vector3();
}

}  // namespace

Matrix4& Matrix4::SetIdentity()
{
    return *this = kIdentity;
}

Matrix4& Matrix4::Multiply(const Matrix4& other, Matrix4& out) const
{
    // Row by row, each row of this read before the same row of out is written,
    // so out may be this matrix.
    for (int row = 0; row < 4; ++row) {
        // These copies protect this matrix only. The rows of other are read again for each output
        // row, so writing into other would feed finished results into later rows.
        float a0 = m[4 * row], a1 = m[4 * row + 1], a2 = m[4 * row + 2], a3 = m[4 * row + 3];
        for (int column = 0; column < 4; ++column)
            out.m[4 * row + column] = a0 * other.m[column] + a1 * other.m[4 + column] + a2 * other.m[8 + column] +
                                      a3 * other.m[12 + column];
    }
    return out;
}

Matrix4& Matrix4::operator*=(const Matrix4& other)
{
    // The temporary also covers a matrix multiplied by itself, where other is this.
    Matrix4 product;
    Multiply(other, product);
    return *this = product;
}

Matrix4& Matrix4::operator+=(const Matrix4& other)
{
    for (int i = 0; i < 16; ++i)
        m[i] += other.m[i];
    return *this;
}

Matrix4 Matrix4::operator-(const Matrix4& other) const
{
    Matrix4 result;
    for (int i = 0; i < 16; ++i)
        result.m[i] = m[i] - other.m[i];
    return result;
}

Matrix4 Matrix4::operator*(float s) const
{
    Matrix4 result(*this);
    return result *= s;
}

Matrix4& Matrix4::operator*=(float s)
{
    for (float& element : m)
        element *= s;
    return *this;
}

Matrix4& Matrix4::operator/=(float s)
{
    return *this *= 1.0f / s;
}

bool Matrix4::IsNearlyEqual(const Matrix4& other, float eps) const
{
    // The tolerance is absolute and applies to each element separately. A NaN element fails the
    // comparison, so a matrix holding one is unequal even to itself.
    for (int i = 0; i < 16; ++i) {
        if (!math::IsNearlyEqual(m[i], other.m[i], eps))
            return false;
    }
    return true;
}

float Matrix4::Determinant() const
{
    return ComputeMinors(*this).determinant;
}

Matrix4& Matrix4::Inverse(Matrix4& out, float* determinantOut) const
{
    const Minors n = ComputeMinors(*this);
    if (determinantOut)
        *determinantOut = n.determinant;
    // Only a determinant of exactly 0 takes this exit. The value has already been stored, so a
    // caller can tell a singular matrix from the result it gets.
    if (n.determinant == 0.0f) {
        out = Matrix4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        return out;
    }
    const Matrix4& a = *this;
    const float* s = n.s;
    const float* c = n.c;
    // The adjugate goes into its own matrix because out may be the matrix that a still refers to.
    // Its first two columns combine rows 1 and 0 with the lower minors c, its last two rows 3 and
    // 2 with the upper minors s.
    Matrix4 adjugate(
        a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3], -a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3],
        a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3], -a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3],
        -a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1], a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1],
        -a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1], a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1],
        a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0], -a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0],
        a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0], -a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0],
        -a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0], a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0],
        -a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0], a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]);
    out = adjugate * (1.0f / n.determinant);
    return out;
}

Matrix4& Matrix4::Lerp(const Matrix4& other, float t, Matrix4& out) const
{
    // Unlike LerpFloat, t is not clamped, so 2 extrapolates past other. Each element is read
    // before it is written, so out may be either input.
    for (int i = 0; i < 16; ++i)
        out.m[i] = m[i] + t * (other.m[i] - m[i]);
    return out;
}

Matrix4 Matrix4::RotationX(float angle)
{
    float c = Cos(angle), s = Sin(angle);
    // Row 1 is the image of the Y axis, (0, c, s), so a positive angle turns Y towards Z.
    return Matrix4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

Matrix4 Matrix4::RotationY(float angle)
{
    float c = Cos(angle), s = Sin(angle);
    // Row 2 is the image of the Z axis, (s, 0, c), so a positive angle turns Z towards X.
    return Matrix4(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

Matrix4 Matrix4::RotationZ(float angle)
{
    float c = Cos(angle), s = Sin(angle);
    return Matrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

Matrix4 Matrix4::RotationAxis(const Vector3& axis, float angle)
{
    Vector3 u = axis;
    u.Normalize();
    float c = Cos(angle), s = Sin(angle), t = 1.0f - c;
    float x = u.x, y = u.y, z = u.z;
    // The terms assume a unit axis, hence the normalised copy above. For the axis (0, 0, 1) they
    // reduce to RotationZ.
    return Matrix4(c + t * x * x, t * x * y + s * z, t * x * z - s * y, 0,
                   t * x * y - s * z, c + t * y * y, t * y * z + s * x, 0,
                   t * x * z + s * y, t * y * z - s * x, c + t * z * z, 0,
                   0, 0, 0, 1);
}

Matrix4 Matrix4::RotationEuler(float yaw, float pitch, float roll)
{
    Matrix4 result;
    return Quaternion().FromYawPitchRoll(yaw, pitch, roll).ToMatrix(result);
}

Matrix4 Matrix4::RotationFromVector3(const Vector3& v)
{
    // Yaw turns about Y, pitch about X and roll about Z, so each component of v is the angle about
    // its own axis.
    return RotationEuler(v.y, v.x, v.z);
}

Matrix4 Matrix4::Scaling(float sx, float sy, float sz)
{
    return Matrix4(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
}

Matrix4 Matrix4::Scaling(const Vector3& s)
{
    return Scaling(s.x, s.y, s.z);
}

Matrix4 Matrix4::Translation(float x, float y, float z)
{
    return Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

Matrix4 Matrix4::Translation(const Vector3& t)
{
    return Translation(t.x, t.y, t.z);
}

Matrix4 Matrix4::Compose(const Vector3& scale, const Quaternion& rotation, const Vector3& translation)
{
    Matrix4 q;
    rotation.ToMatrix(q);
    // Reading q by columns reverses the turn: a quaternion whose ToMatrix equals RotationZ(a)
    // produces RotationZ(-a) here.
    Matrix4 result(q(0, 0), q(1, 0), q(2, 0), 0,
                   q(0, 1), q(1, 1), q(2, 1), 0,
                   q(0, 2), q(1, 2), q(2, 2), 0,
                   translation.x, translation.y, translation.z, 1);
    // All three factors must be close to 1 to skip scaling. With (1.0005, 1, 2) every factor is
    // applied, including the first.
    bool unitScale = math::IsNearlyEqual(1.0f, scale.x, 0.001f) && math::IsNearlyEqual(1.0f, scale.y, 0.001f) &&
                     math::IsNearlyEqual(1.0f, scale.z, 0.001f);
    if (unitScale)
        return result;
    const float factors[3] = {scale.x, scale.y, scale.z};
    for (int row = 0; row < 3; ++row) {
        // Row 3 is left out, so the scale acts before the translation and does not stretch it.
        for (int column = 0; column < 3; ++column)
            result(row, column) *= factors[row];
    }
    return result;
}

void Matrix4::Decompose(Vector3& scaleOut, Quaternion& rotationOut, Vector3& translationOut) const
{
    Matrix4 normalised;
    SplitScale(*this, scaleOut, normalised);
    rotationOut = Quaternion::FromMatrix(normalised);
    translationOut = GetTranslation();
}

void DecomposeMatrix(const Matrix4& m, Vector3& translationOut, Quaternion& rotationOut, Vector3& scaleOut)
{
    Matrix4 normalised;
    SplitScale(m, scaleOut, normalised);
    // This catches mirrors whose scale came from row lengths, which are never negative. Negating
    // both the x scale and row 0 leaves their product, and so row 0 of m, unchanged.
    if (normalised.Determinant() < 0.0f) {
        scaleOut.x = -scaleOut.x;
        for (int column = 0; column < 3; ++column)
            normalised(0, column) = -normalised(0, column);
    }
    rotationOut = Quaternion::FromMatrix(normalised);
    translationOut = m.GetTranslation();
}

Matrix4 LookAtRH(const Vector3& eye, const Vector3& at, const Vector3& up)
{
    // The Z axis points from the target back to the eye, so points in front of the viewer get
    // negative z. If eye equals at, or up is parallel to the view direction, the affected axes
    // become zero instead of NaN.
    Vector3 zAxis = NormalizedOrZero(eye - at);
    Vector3 xAxis = NormalizedOrZero(up.CrossProduct(zAxis));
    // This needs no normalising when the other two axes are unit length, since they are
    // perpendicular.
    Vector3 yAxis = zAxis.CrossProduct(xAxis);
    // The axes fill the columns, which makes the 3x3 part the inverse rotation, and the last row
    // moves eye to the origin.
    return Matrix4(xAxis.x, yAxis.x, zAxis.x, 0,
                   xAxis.y, yAxis.y, zAxis.y, 0,
                   xAxis.z, yAxis.z, zAxis.z, 0,
                   -xAxis.DotProduct(eye), -yAxis.DotProduct(eye), -zAxis.DotProduct(eye), 1);
}

Matrix4 PerspectiveOffCenterRH(float left, float right, float bottom, float top, float zn, float zf)
{
    // The -1 makes w equal to -z, the distance ahead. With zn = 1 and zf = 3 both depth terms are
    // -1.5: z = -1 gives 0 / 1 = 0, and z = -3 gives 3 / 3 = 1. Opposite edges must differ, and so
    // must zn and zf, or a division by zero follows.
    return Matrix4(2 * zn / (right - left), 0, 0, 0,
                   0, 2 * zn / (top - bottom), 0, 0,
                   (left + right) / (right - left), (top + bottom) / (top - bottom), zf / (zn - zf), -1,
                   0, 0, zn * zf / (zn - zf), 0);
}

Vector3 ProjectPoint(const Vector3& point, const Viewport& viewport, const Matrix4& projection, const Matrix4& view,
                     const Matrix4& world)
{
    Matrix4 worldView;
    Matrix4 all;
    // Multiply returns its out argument, so the second call continues from worldView.
    world.Multiply(view, worldView).Multiply(projection, all);
    Vector3 clip = point.TransformProjected(all);
    // Maps -1 to 1 onto the viewport: at x = 0 and width 640, clip.x = 0 lands on 320. The sign of
    // clip.y is flipped because pixels count downwards, so clip.y = 1 is the top edge.
    return Vector3(viewport.x + (1.0f + clip.x) * viewport.width * 0.5f,
                   viewport.y + (1.0f - clip.y) * viewport.height * 0.5f,
                   viewport.minZ + clip.z * (viewport.maxZ - viewport.minZ));
}

}  // namespace math
