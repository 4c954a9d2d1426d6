/*
 * Checks how an arc ball turns pointer drags into a rotation. Click stores the sphere point under
 * the pointer as the start, Drag sets the quaternion that leads from there to the current point,
 * and Release ends the drag while keeping the rotation. Drag has no effect outside a press. Reset
 * and a new Click return to the identity.
 */
#include "extras/ArcBall.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Bounds of 1025 x 769: the circle's centre is at (512, 384), radius 512 by 384.
ArcBall Ball()
{
    ArcBall ball;
    ball.SetBounds(1025.0f, 769.0f);
    return ball;
}

TEST(ArcBallTest, MapsPointsOntoTheSphereAndOutsidePointsOntoItsRim)
{
    struct Case {
        FPoint point;
        math::Vector3 expected;
    };
    const ArcBall ball = Ball();
    // x grows to the left: (512 - 256) / 512 = 0.5, and z = sqrt(1 - 0.25). The corner maps to (1,
    // 1), outside the circle, so it is scaled to length 1 with z 0.
    for (const Case& c : {Case{FPoint(512.0f, 384.0f), math::Vector3(0.0f, 0.0f, 1.0f)},
                          Case{FPoint(256.0f, 384.0f), math::Vector3(0.5f, 0.0f, std::sqrt(0.75f))},
                          Case{FPoint(0.0f, 384.0f), math::Vector3(1.0f, 0.0f, 0.0f)},
                          Case{FPoint(-512.0f, 384.0f), math::Vector3(1.0f, 0.0f, 0.0f)},
                          Case{FPoint(0.0f, 0.0f), math::Vector3(std::sqrt(0.5f), std::sqrt(0.5f), 0.0f)}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        const math::Vector3 v = ball.MapToSphere(c.point);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f);
    }
}

TEST(ArcBallTest, DragRotatesFromThePressAndTinyDragsKeepTheIdentity)
{
    ArcBall ball = Ball();
    ball.Drag(FPoint(0.0f, 384.0f));  // not dragging: nothing
    EXPECT_FLOAT_EQ(ball.GetRotation().w, 1.0f);
    ball.Click(FPoint(512.0f, 384.0f));
    ball.Drag(FPoint(256.0f, 384.0f));
    // start (0, 0, 1), end (0.5, 0, 0.866): p = start x end, w = start . end.
    EXPECT_NEAR(ball.GetRotation().x, 0.0f, 1e-5f);
    EXPECT_NEAR(ball.GetRotation().y, 0.5f, 1e-5f);
    // The two points are 30 degrees apart on the sphere; with w as the cosine of 30 degrees, the
    // quaternion turns by 60.
    EXPECT_NEAR(ball.GetRotation().w, std::sqrt(0.75f), 1e-5f);
    // A move whose cross product is within 0.0001 of zero: identity again.
    ball.Drag(FPoint(512.0f + 0.02f, 384.0f));
    // 0.02 / 512 is about 0.00004, below the limit. The earlier rotation is replaced, not kept.
    EXPECT_FLOAT_EQ(ball.GetRotation().y, 0.0f);
    EXPECT_FLOAT_EQ(ball.GetRotation().w, 1.0f);
    ball.Release();
    ball.Drag(FPoint(0.0f, 384.0f));
    EXPECT_FLOAT_EQ(ball.GetRotation().w, 1.0f);
    EXPECT_FALSE(ball.IsDragging());
}

TEST(ArcBallTest, ClickAndResetStartFromTheIdentity)
{
    ArcBall ball = Ball();
    ball.Click(FPoint(512.0f, 384.0f));
    ball.Drag(FPoint(256.0f, 384.0f));
    ball.Reset();
    EXPECT_FLOAT_EQ(ball.GetRotation().w, 1.0f);
    ball.Click(FPoint(512.0f, 384.0f));
    ball.Drag(FPoint(256.0f, 384.0f));
    // There is no release before this second press; the press alone drops the rotation of the
    // first drag.
    ball.Click(FPoint(100.0f, 100.0f));
    EXPECT_FLOAT_EQ(ball.GetRotation().w, 1.0f);
    const math::Matrix4 m = ball.GetMatrix();
    EXPECT_FLOAT_EQ(m.m[0], 1.0f);
    EXPECT_FLOAT_EQ(m.m[5], 1.0f);
    EXPECT_FLOAT_EQ(m.m[10], 1.0f);
}

}  // namespace
