/*
 * Checks the matrix and quaternion types and the camera helpers built on them. The convention
 * behind the expected values is that of row vectors: a point is multiplied from the left, the
 * translation sits in the bottom row, and in a product the left factor acts first. Results are
 * compared element by element within a small tolerance, and a failure prints both sides. Several
 * tests take a matrix apart and multiply the parts together again, so the order scale, rotation,
 * translation matters throughout.
 */
#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using math::Matrix4;
using math::Quaternion;
using math::Vector3;

namespace {

const float kEps = 1e-5f;

std::string Describe(const Matrix4& m)
{
    std::ostringstream out;
    for (int r = 0; r < 4; ++r) {
        out << "\n  ";
        for (int c = 0; c < 4; ++c)
            out << m(r, c) << " ";
    }
    return out.str();
}

::testing::AssertionResult MatrixNear(const Matrix4& actual, const Matrix4& expected, float eps = kEps)
{
    if (actual.IsNearlyEqual(expected, eps))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "actual:" << Describe(actual) << "\nexpected:" << Describe(expected);
}

::testing::AssertionResult VectorNear(const Vector3& actual, const Vector3& expected, float eps = kEps)
{
    if (actual.IsNearlyEqual(expected, eps))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The identity is set explicitly, so nothing here depends on what a default-constructed matrix
// holds.
Matrix4 Identity()
{
    Matrix4 m;
    return m.SetIdentity();
}

// Rows 0-2 scaled, then the rotation, then the translation: the form that
// Decompose splits a matrix into.
Matrix4 Rebuild(const Vector3& scale, const Quaternion& rotation, const Vector3& translation)
{
    Matrix4 r;
    Matrix4 rebuilt = Matrix4::Scaling(scale);
    // ToMatrix fills r and also returns it, so r is just the storage for the factor.
    rebuilt *= rotation.ToMatrix(r);
    rebuilt *= Matrix4::Translation(translation);
    return rebuilt;
}

// The element at row r and column c is 4r + c + 1, so a mixed-up index shows in the result. Its
// rows are evenly spaced and thus dependent, which makes the matrix singular.
const Matrix4 kCounting(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);

}  // namespace

TEST(Matrix4, MultiplyIsRowByColumnAndAppliesLeftFirst)
{
    Matrix4 b(17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32);
    Matrix4 product;
    // The first element is row 0 times column 0: 1*17 + 2*21 + 3*25 + 4*29 = 250.
    kCounting.Multiply(b, product);
    EXPECT_TRUE(MatrixNear(product, Matrix4(250, 260, 270, 280, 618, 644, 670, 696,
                                            986, 1028, 1070, 1112, 1354, 1412, 1470, 1528)));

    // Translate then scale: the origin goes to (1, 2, 3) and then to (2, 4, 6).
    Matrix4 ts = Matrix4::Translation(1, 2, 3);
    ts *= Matrix4::Scaling(2, 2, 2);
    EXPECT_TRUE(MatrixNear(ts, Matrix4(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1)));
    EXPECT_TRUE(VectorNear(Vector3().Transform(ts), Vector3(2, 4, 6)));

    // out may be the left operand.
    Matrix4 a = kCounting;
    // Writing straight into the output would overwrite elements of the left operand that later
    // sums still need.
    a.Multiply(b, a);
    EXPECT_TRUE(MatrixNear(a, product));
}

TEST(Matrix4, ElementWiseOperations)
{
    Matrix4 sum = kCounting;
    sum += Identity();
    EXPECT_EQ(sum(0, 0), 2.0f);
    EXPECT_EQ(sum(3, 3), 17.0f);
    EXPECT_TRUE(MatrixNear(sum - kCounting, Identity()));
    Matrix4 scaled = kCounting * 2.0f;
    EXPECT_EQ(scaled(1, 2), 14.0f);
    scaled /= 4.0f;
    EXPECT_EQ(scaled(1, 2), 3.5f);
    Matrix4 half;
    Identity().Lerp(kCounting, 0.5f, half);
    EXPECT_FLOAT_EQ(half(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(half(0, 1), 1.0f);
    // Halfway between the identity's 0 and 15.
    EXPECT_FLOAT_EQ(half(3, 2), 7.5f);
    EXPECT_FALSE(Identity() != Identity());
    Matrix4 nudged = Identity();
    // A difference of 0.0001 in one element is enough for the matrices to count as unequal.
    nudged(2, 1) = 0.0001f;
    EXPECT_TRUE(nudged != Identity());
    EXPECT_TRUE(VectorNear(Matrix4::Translation(Vector3(4, 5, 6)).GetTranslation(), Vector3(4, 5, 6)));
}

TEST(Matrix4, DeterminantAndInverse)
{
    Matrix4 m = Matrix4::Translation(1, 2, 3);
    m *= Matrix4::Scaling(2, 4, 8);
    // The product of the scale factors, 2 * 4 * 8; a translation doesn't change the determinant.
    EXPECT_FLOAT_EQ(m.Determinant(), 64.0f);
    Matrix4 inverse;
    float determinant = 0;
    m.Inverse(inverse, &determinant);
    EXPECT_FLOAT_EQ(determinant, 64.0f);
    // The inverse undoes the scaling first and the translation last, so -1, -2, -3 appear unscaled
    // in the bottom row.
    EXPECT_TRUE(MatrixNear(inverse, Matrix4(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -1, -2, -3, 1)));

    // A general matrix: M * M^-1 is the identity; inverting in place works.
    Matrix4 general = Matrix4::RotationAxis(Vector3(1, 2, 3), 0.7f);
    general *= Matrix4::Scaling(2, 3, 0.5f);
    general *= Matrix4::Translation(-4, 5, 6);
    // With the last column no longer 0, 0, 0, 1, a shortcut for affine matrices would give a wrong
    // inverse.
    general(0, 3) = 0.1f;  // not affine
    Matrix4 g = general;
    // The source is also the output, so the inverse has to be worked out before it is overwritten.
    g.Inverse(g);
    Matrix4 product;
    EXPECT_TRUE(MatrixNear(general.Multiply(g, product), Identity(), 1e-4f));
}

TEST(Matrix4, SingularMatrixInvertsToZero)
{
    // Both outputs start with values that differ from the expected ones, so the test shows that
    // they are written. Zeros and a determinant of 0 are what tells a caller that no inverse
    // exists.
    Matrix4 inverse = Identity();
    float determinant = 1;
    kCounting.Inverse(inverse, &determinant);
    EXPECT_EQ(determinant, 0.0f);
    for (float e : inverse.m)
        EXPECT_EQ(e, 0.0f);
}

TEST(Matrix4, RotationsFollowTheRowVectorConvention)
{
    const float a = 0.3f, c = std::cos(a), s = std::sin(a);
    // With row vectors the positive sine is in row 0, column 1; in the column vector convention
    // the two sines would change places.
    EXPECT_TRUE(MatrixNear(Matrix4::RotationZ(a), Matrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)));
    EXPECT_TRUE(MatrixNear(Matrix4::RotationX(a), Matrix4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1)));
    EXPECT_TRUE(MatrixNear(Matrix4::RotationY(a), Matrix4(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1)));
    // A positive turn about Z takes X towards Y.
    EXPECT_TRUE(VectorNear(Vector3(1, 0, 0).Transform(Matrix4::RotationZ(float(M_PI / 2))), Vector3(0, 1, 0)));
}

TEST(Matrix4, RotationAxisNormalisesItsAxis)
{
    // Axes of length 3 and 2 give the same rotations as unit axes.
    EXPECT_TRUE(MatrixNear(Matrix4::RotationAxis(Vector3(3, 0, 0), 0.8f), Matrix4::RotationX(0.8f)));
    EXPECT_TRUE(MatrixNear(Matrix4::RotationAxis(Vector3(0, 0, 2), float(M_PI / 2)),
                           Matrix4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)));
    // A third of a turn about (1, 1, 1) carries X to Y, Y to Z and Z to X.
    EXPECT_TRUE(MatrixNear(Matrix4::RotationAxis(Vector3(1, 1, 1), float(2 * M_PI / 3)),
                           Matrix4(0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1)));
}

TEST(Matrix4, EulerRotationIsRollThenPitchThenYaw)
{
    EXPECT_TRUE(MatrixNear(Matrix4::RotationEuler(0.4f, 0, 0), Matrix4::RotationY(0.4f)));
    EXPECT_TRUE(MatrixNear(Matrix4::RotationEuler(0, 0.4f, 0), Matrix4::RotationX(0.4f)));
    EXPECT_TRUE(MatrixNear(Matrix4::RotationEuler(0, 0, 0.4f), Matrix4::RotationZ(0.4f)));
    // The arguments are the turns about Y, X and Z in that order, but they are applied as Z, X, Y.
    // RotationFromVector3 takes the same angles sorted by axis, so x and y change places in its
    // call.
    Matrix4 expected = Matrix4::RotationZ(0.3f);
    expected *= Matrix4::RotationX(-1.1f);
    expected *= Matrix4::RotationY(2.0f);
    EXPECT_TRUE(MatrixNear(Matrix4::RotationEuler(2.0f, -1.1f, 0.3f), expected));
    EXPECT_TRUE(MatrixNear(Matrix4::RotationFromVector3(Vector3(-1.1f, 2.0f, 0.3f)), expected));
}

TEST(Matrix4, ComposeUsesTheTransposedRotationAndSkipsNearUnitScale)
{
    const float a = 0.6f;
    Quaternion q(0, 0, std::sin(a / 2), std::cos(a / 2));
    // The quaternion is a turn by +a, and ToMatrix would give RotationZ(a); Compose gives the turn
    // by -a. Parts obtained from Decompose therefore don't give the same matrix back through
    // Compose unless the rotation is reversed.
    Matrix4 expected = Matrix4::RotationZ(-a);
    expected(3, 0) = 7;
    expected(3, 1) = 8;
    expected(3, 2) = 9;
    EXPECT_TRUE(MatrixNear(Matrix4::Compose(Vector3(1, 1, 1), q, Vector3(7, 8, 9)), expected));
    // Factors 0.0005 and 0.0009 away from 1 are dropped. Applied, they would exceed the tolerance
    // of the comparison, while the 1.002 below is far enough from 1 to be kept.
    EXPECT_TRUE(MatrixNear(Matrix4::Compose(Vector3(1.0005f, 1, 0.9991f), q, Vector3(7, 8, 9)), expected));

    Matrix4 scaled = Matrix4::Compose(Vector3(1.002f, 1, 1), Quaternion(), Vector3());
    EXPECT_FLOAT_EQ(scaled(0, 0), 1.002f);
    Matrix4 full = Matrix4::Compose(Vector3(2, 3, 4), q, Vector3());
    Matrix4 byHand = Matrix4::Scaling(2, 3, 4);
    byHand *= Matrix4::RotationZ(-a);
    EXPECT_TRUE(MatrixNear(full, byHand));
}

TEST(Matrix4, DecomposeKeepsTheSignOfAPureScaling)
{
    Matrix4 m = Matrix4::Scaling(-2, 3, 4);
    m(3, 0) = 5;
    Vector3 scale, translation;
    // Starts as something other than the identity, so the check at the end fails if Decompose
    // leaves the rotation unwritten.
    Quaternion rotation(1, 2, 3, 4);
    m.Decompose(scale, rotation, translation);
    EXPECT_TRUE(VectorNear(scale, Vector3(-2, 3, 4)));
    EXPECT_TRUE(VectorNear(translation, Vector3(5, 0, 0)));
    Matrix4 r;
    EXPECT_TRUE(MatrixNear(rotation.ToMatrix(r), Identity()));
}

TEST(Matrix4, DecomposeOfARotatedMatrixGivesRowLengths)
{
    Matrix4 rotation = Matrix4::RotationAxis(Vector3(1, -2, 0.5f), 2.5f);
    Matrix4 m = Matrix4::Scaling(2, 3, 4);
    m *= rotation;
    m *= Matrix4::Translation(-1, 0, 8);
    Vector3 scale, translation;
    Quaternion q;
    m.Decompose(scale, q, translation);
    // The scaling comes first in the product, so each row is a unit row of the rotation times its
    // factor, and the row's length gives that factor back. The translation is applied last and
    // stays unchanged.
    EXPECT_TRUE(VectorNear(scale, Vector3(2, 3, 4)));
    EXPECT_TRUE(VectorNear(translation, Vector3(-1, 0, 8)));
    Matrix4 r;
    EXPECT_TRUE(MatrixNear(q.ToMatrix(r), rotation));
    EXPECT_TRUE(MatrixNear(Rebuild(scale, q, translation), m, 1e-4f));
}

TEST(Matrix4, DecomposeMatrixGivesAMirrorANegativeXScale)
{
    Matrix4 m = Matrix4::Scaling(-1.5f, 2, 3);
    m *= Matrix4::RotationAxis(Vector3(0.3f, 1, -0.2f), 1.2f);
    m *= Matrix4::Translation(4, 5, 6);
    Vector3 scale, translation;
    Quaternion q;
    // The outputs are in the order translation, rotation, scale, while the member Decompose takes
    // scale first and translation last. The two vectors have the same type, so swapping them
    // compiles.
    math::DecomposeMatrix(m, translation, q, scale);
    // Row lengths carry no sign, and a mirrored matrix doesn't tell which axis was flipped. The
    // minus is put on x, and the rotation is chosen to match, as the rebuilt matrix below
    // confirms.
    EXPECT_TRUE(VectorNear(scale, Vector3(-1.5f, 2, 3)));
    EXPECT_TRUE(VectorNear(translation, Vector3(4, 5, 6)));
    EXPECT_TRUE(MatrixNear(Rebuild(scale, q, translation), m, 1e-4f));

    // Without a mirror both decompositions agree.
    Matrix4 plain = Matrix4::RotationX(0.5f);
    plain *= Matrix4::Translation(1, 1, 1);
    Vector3 s1, t1, s2, t2;
    Quaternion q1, q2;
    plain.Decompose(s1, q1, t1);
    math::DecomposeMatrix(plain, t2, q2, s2);
    EXPECT_TRUE(VectorNear(s1, s2));
    EXPECT_NEAR(q1.x, q2.x, kEps);
    EXPECT_NEAR(q1.w, q2.w, kEps);
}

TEST(Matrix4, DecomposeLeavesAZeroScaleRowFinite)
{
    Matrix4 m = Matrix4::Scaling(0, 2, 2);
    Vector3 scale, translation;
    Quaternion q;
    m.Decompose(scale, q, translation);
    EXPECT_TRUE(VectorNear(scale, Vector3(0, 2, 2)));
    // Row 0 has length 0, and dividing by it to get a unit row would bring NaN into the
    // quaternion.
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
}

TEST(Quaternion, ToMatrixOfAZTurnEqualsRotationZ)
{
    const float a = 1.3f;
    Matrix4 m;
    // A quaternion holds the sine and cosine of half the angle.
    EXPECT_TRUE(MatrixNear(Quaternion(0, 0, std::sin(a / 2), std::cos(a / 2)).ToMatrix(m), Matrix4::RotationZ(a)));
    EXPECT_TRUE(MatrixNear(Quaternion().ToMatrix(m), Identity()));
}

TEST(Quaternion, FromMatrixInvertsToMatrixOnEveryBranch)
{
    // The trace of the rotation part is 4w * w - 1 for a unit quaternion: about 2.4 in the first
    // case, -1 for the half turns and 0 for w = 0.5, right at the border between the branches.
    const Quaternion cases[] = {
        Quaternion(0.1f, 0.2f, 0.3f, 0.9273618f),  // trace > 0
        Quaternion(1, 0, 0, 0),                    // half turns: x, y or z largest
        Quaternion(0, 1, 0, 0),
        Quaternion(0, 0, 1, 0),
        Quaternion(0.7f, -0.5f, 0.1f, 0.5f),
        Quaternion(-0.2f, 0.3f, 0.9f, -0.2449490f),
    };
    for (const Quaternion& q : cases) {
        Matrix4 m, back;
        q.ToMatrix(m);
        Quaternion::FromMatrix(m).ToMatrix(back);
        // The matrices are compared and not the quaternions, because q and -q describe the same
        // rotation and either may come back.
        EXPECT_TRUE(MatrixNear(back, m)) << q.x << " " << q.y << " " << q.z << " " << q.w;
    }
}

TEST(MatrixHelpers, LookAtRH)
{
    Matrix4 view = math::LookAtRH(Vector3(5, 0, 0), Vector3(0, 0, 0), Vector3(0, 1, 0));
    // The camera looks along its own negative z, so the target, 5 units away, ends up at z = -5.
    EXPECT_TRUE(MatrixNear(view, Matrix4(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -5, 1)));
    EXPECT_TRUE(VectorNear(Vector3(5, 0, 0).Transform(view), Vector3(0, 0, 0)));
    EXPECT_TRUE(VectorNear(Vector3(0, 0, -1).Transform(view), Vector3(1, 0, -5)));

    Matrix4 straight = math::LookAtRH(Vector3(1, 2, 3), Vector3(1, 2, 0), Vector3(0, 1, 0));
    // Looking along -z with y up is the unrotated view, which leaves only the shift by the negated
    // eye position.
    EXPECT_TRUE(MatrixNear(straight, Matrix4::Translation(-1, -2, -3)));
}

TEST(MatrixHelpers, PerspectiveOffCenterRH)
{
    Matrix4 p = math::PerspectiveOffCenterRH(-1, 3, -2, 2, 1, 11);
    // The arguments are left, right, bottom, top, near and far. The x scale is 2 * 1 / (3 + 1) =
    // 0.5, the shift for the off-centre window (3 - 1) / 4 = 0.5, and the depth factor 11 / (1 -
    // 11) = -1.1.
    EXPECT_TRUE(MatrixNear(p, Matrix4(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0, -1.1f, -1, 0, 0, -1.1f, 0)));
    // The near plane's centre, its top-right corner and the far top-right corner.
    EXPECT_TRUE(VectorNear(Vector3(1, 0, -1).TransformProjected(p), Vector3(0, 0, 0)));
    EXPECT_TRUE(VectorNear(Vector3(3, 2, -1).TransformProjected(p), Vector3(1, 1, 0)));
    // The near corner times 11, as the far plane is 11 times as far away. Depth runs from 0 at the
    // near plane to 1 at the far plane.
    EXPECT_TRUE(VectorNear(Vector3(33, 22, -11).TransformProjected(p), Vector3(1, 1, 1)));
}

TEST(MatrixHelpers, ProjectPointAppliesWorldThenViewThenProjection)
{
    math::Viewport viewport;
    viewport.x = 10;
    viewport.y = 20;
    viewport.width = 200;
    viewport.height = 100;
    Matrix4 projection = math::PerspectiveOffCenterRH(-1, 3, -2, 2, 1, 11);
    Matrix4 view = math::LookAtRH(Vector3(0, 0, 5), Vector3(0, 0, 0), Vector3(0, 1, 0));
    Matrix4 world = Matrix4::Scaling(2, 2, 2);

    // For the third point the world scaling gives (1, 0, 3) and the view (1, 0, -2). Projection
    // gives x = (0.5 - 1) / 2 = -0.25 and depth (2.2 - 1.1) / 2 = 0.55, so the screen x is 10 +
    // 200 * 0.75 / 2 = 85. Screen y grows downwards, so the top edge is at 20.
    const struct {
        Vector3 point;
        Vector3 expected;
    } cases[] = {
        {Vector3(1.5f, 1, 2), Vector3(210, 20, 0)},       // near top-right corner
        {Vector3(0.5f, 0, 2), Vector3(110, 70, 0)},       // near centre
        {Vector3(0.5f, 0, 1.5f), Vector3(85, 70, 0.55f)}, // view z = -2
        {Vector3(16.5f, 11, -3), Vector3(210, 20, 1)},    // far top-right corner
    };
    for (const auto& c : cases)
        EXPECT_TRUE(VectorNear(math::ProjectPoint(c.point, viewport, projection, view, world), c.expected, 1e-4f))
            << c.point.x << "," << c.point.y << "," << c.point.z;

    viewport.minZ = 0.5f;
    // The depth is mapped into the viewport's range, here 0.5 to 1: 0.5 + 0.55 * 0.5 = 0.775.
    EXPECT_NEAR(math::ProjectPoint(Vector3(0.5f, 0, 1.5f), viewport, projection, view, world).z, 0.775f, kEps);
}
