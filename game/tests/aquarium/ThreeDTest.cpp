// The tank view: its reference numbers, conversions between tank and screen,
// random positions and directions, rotations and the device calls it makes.
#include "aquarium/ThreeD.h"

#include "core/math/Random.h"
#include "fixtures/RecordingDeviceScope.h"
#include "state/GameInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using math::Matrix4;
using math::Vector3;

namespace {

// gameInfo is global, so the mode is put back to match-3 after each test. The reset in the
// destructor matters most: `view` is a member and is built before the constructor's body runs, so
// it is constructed under the mode the previous test left behind.
class TankViewTest : public ::testing::Test {
protected:
    TankViewTest() { gameInfo.SetGameMode(GameInfo::MODE_MATCH3); }
    ~TankViewTest() override { gameInfo.SetGameMode(GameInfo::MODE_MATCH3); }
    ThreeD view;
};

::testing::AssertionResult VectorNear(const Vector3& actual, const Vector3& expected, float eps)
{
    if (actual.IsNearlyEqual(expected, eps))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

TEST_F(TankViewTest, TheDefaultViewHasItsReferenceNumbers)
{
    // These numbers hang together: the eye lies 117.338 above and 1401.806 in front of the target,
    // which gives the distance 1406.708 and a tilt of -atan(117.338 / 1401.806) = -0.0835. A
    // change to one of them should show in the others.
    EXPECT_NEAR(view.GetTilt(), -0.0835104f, 1e-6f);
    EXPECT_NEAR(view.GetEyeDistance(), 1406.708f, 1e-3f);
    EXPECT_NEAR(view.GetNearPlane(), 506.708f, 1e-3f);
    EXPECT_NEAR(view.GetFarPlane(), 3313.417f, 1e-2f);
    const auto [eye, target] = view.GetEyeAndTarget();
    EXPECT_TRUE(VectorNear(eye, Vector3(512.0f, 500.0f, 1369.775f), 2e-3f));
    EXPECT_TRUE(VectorNear(target, Vector3(512.0f, 382.662f, -32.031f), 2e-3f));

    // Screen y grows upwards from the bottom edge: the front of the floor is seen at 0 and its far
    // edge at 250.44, which becomes the whole number 250 in the floor rect.
    const FPoint front = view.Get2DScreenPosFrom3DSpacePos(Vector3(512.0f, 0.0f, 0.0f));
    EXPECT_NEAR(front.x, 512.0f, 1e-3f);
    EXPECT_NEAR(front.y, 0.0f, 1e-3f);
    EXPECT_NEAR(view.Get2DScreenPosFrom3DSpacePos(Vector3(0.0f, 0.0f, view.GetFishZFar())).y, 250.44f, 0.01f);
    EXPECT_NEAR(view.GetFloorFarEdgeY(), 250.44f, 0.01f);
    EXPECT_EQ(view.GetFloorRect(), IRect(0, 0, 1024, 250));
    // The scale agrees with the eye distance divided by the point's depth along the sight line:
    // 1406.708 / 3200.4 = 0.4395.
    EXPECT_NEAR(view.GetPerspectiveScale(Vector3(512.0f, 0.0f, -1800.0f)), 0.4395f, 1e-4f);

    // The x limits lie evenly about the middle of the screen, 25.1 + 998.9 = 1024. The lower y
    // limit is the least height allowed for fish, not the edge of the view.
    const FPoint min = view.GetMinViewPoint(0.0f), max = view.GetMaxViewPoint(0.0f);
    EXPECT_NEAR(min.x, 25.1f, 0.05f);
    EXPECT_FLOAT_EQ(min.y, 50.0f) << "raised to 50";
    EXPECT_NEAR(max.x, 998.9f, 0.05f);
    EXPECT_NEAR(max.y, 741.1f, 0.05f);
}

TEST_F(TankViewTest, ScreenPointsComeBackFromTheTiltedScreenPlane)
{
    // Points outside the 1024 by 768 screen are included, since the conversion is not clamped. The
    // last point has fractions, which the integer overload loses: it must agree with the float
    // overload at (300, 12).
    for (const FPoint p : {FPoint(0.0f, 0.0f), FPoint(512.0f, 384.0f), FPoint(1024.0f, 768.0f), FPoint(-40.0f, 900.0f),
                           FPoint(300.5f, 12.25f)}) {
        const Vector3 tank = view.Get3DScreenPosFrom2DScreenPos(p);
        const FPoint back = view.Get2DScreenPosFrom3DSpacePos(tank);
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        EXPECT_TRUE(VectorNear(view.Get3DScreenPosFrom2DScreenPos(IPoint(int(p.x), int(p.y))),
                         view.Get3DScreenPosFrom2DScreenPos(FPoint(float(int(p.x)), float(int(p.y)))), 1e-5f));
    }
    // A deeper point on the same sight line is seen at the same screen point.
    const auto [eye, target] = view.GetEyeAndTarget();
    const Vector3 onScreen = view.Get3DScreenPosFrom2DScreenPos(FPoint(200.0f, 500.0f));
    // A factor above 1 goes past the screen plane along the same line from the eye. Projecting the
    // point must undo the factor and give the point on the plane again.
    const Vector3 deeper = eye + (onScreen - eye) * 2.5f;
    EXPECT_TRUE(VectorNear(view.Get3DScreenPosFrom3DSpacePos(deeper), onScreen, 1e-2f));
}

TEST_F(TankViewTest, ALineAlongThePlaneGivesItsFirstPoint)
{
    const Vector3 a(1.0f, 2.0f, 3.0f), b(5.0f, 2.0f, -7.0f);
    // Both points have y = 2 and the plane's normal is +y, so the line runs parallel to the plane
    // and there is no crossing to divide out. The first point is the defined answer. The second
    // case runs from y = 2 to y = 6 and meets the plane y = 4 halfway.
    EXPECT_TRUE(VectorNear(ThreeD::IntersectLinePlane(Vector3(0.0f, 1.0f, 0.0f), Vector3(), a, b), a, 0.0f));
    EXPECT_TRUE(VectorNear(ThreeD::IntersectLinePlane(Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 4.0f, 0.0f), a,
                                                Vector3(1.0f, 6.0f, 3.0f)),
                     Vector3(1.0f, 4.0f, 3.0f), 1e-6f));
}

TEST_F(TankViewTest, AllowedFishPositionsKeepAboveFifty)
{
    const struct {
        float y, expected;
    } cases[] = {{50.0f, 50.0f}, {49.9f, 50.0f}, {51.0f, 51.0f}, {-300.0f, 50.0f}};
    for (const auto& c : cases) {
        // The height is raised to 50 when it is lower and is otherwise kept, so a point already at
        // 50 does not move.
        const Vector3 p = view.GetAllowedFishPos(Vector3(7.0f, c.y, -9.0f));
        EXPECT_FLOAT_EQ(p.y, c.expected) << c.y;
        EXPECT_FLOAT_EQ(p.z, -9.0f) << "the depth is left alone";
    }
}

TEST_F(TankViewTest, ItemPointsUnderTheScreenFallBackToTheFarPlaneOrTheScreen)
{
    const auto [eye, target] = view.GetEyeAndTarget();
    // This is the normal of the planes that face the viewer, and both fallbacks are checked
    // against it.
    const Vector3 sight = target - eye;
    // On the floor: a point of the floor seen at the screen point.
    const Vector3 floor = view.GetTankPointUnderScreenPos(FPoint(400.0f, 100.0f), FPoint(0.0f, 0.0f), 0.0f);
    EXPECT_NEAR(floor.y, 0.0f, 1e-3f);
    EXPECT_NEAR(view.Get2DScreenPosFrom3DSpacePos(floor).y, 100.0f, 1e-2f);
    // Above the eye's height the sight line never meets the floor: the far limit's plane.
    const Vector3 far = view.GetTankPointUnderScreenPos(FPoint(400.0f, 700.0f), FPoint(0.0f, 0.0f), 0.0f);
    // Dividing the dot product by the length of `sight` turns it into a distance in tank units, so
    // the tolerance is how far the point may lie from the plane through the far limit.
    EXPECT_NEAR((far - Vector3(0.0f, 0.0f, view.GetFishZFar())).DotProduct(sight) / sight.Length(), 0.0f, 1e-2f);
    // An anchor high above the screen point meets its plane in front of the screen: the screen plane.
    const float tilt = view.GetTilt();
    const Vector3 raised = view.GetTankPointUnderScreenPos(FPoint(400.0f, 100.0f), FPoint(0.0f, 300.0f), 0.0f);
    // Rebuilds the anchor from the returned item point. The offset of 300 lies in the tilted
    // screen direction, so it is split by the tilt into about 298.95 upwards and -25.02 in depth.
    // The screen plane passes through the tank's origin, so the anchor's own dot product with
    // `sight` must be 0.
    const Vector3 anchor = raised + Vector3(0.0f, 300.0f * std::cos(tilt), 300.0f * std::sin(tilt));
    EXPECT_NEAR(anchor.DotProduct(sight) / sight.Length(), 0.0f, 1e-2f);
}

TEST_F(TankViewTest, FloorClampAndScreenTests)
{
    // A point found with the value 10 must pass ClampToFloorRect with the same 10 unchanged; the
    // eps of 0 asks for an exact match.
    const Vector3 onFloor = view.GetTankPointUnderScreenPos(FPoint(500.0f, 120.0f), FPoint(10.0f, 0.0f), 10.0f);
    EXPECT_FALSE(view.IsOutsideFloorRect(onFloor));
    EXPECT_TRUE(VectorNear(view.ClampToFloorRect(onFloor, 10.0f), onFloor, 0.0f));
    // This point is seen above the floor's far edge. Clamping moves it into the rect and also puts
    // it down on the floor, so its y must come back as 0.
    const Vector3 high(500.0f, 600.0f, -100.0f);
    EXPECT_TRUE(view.IsOutsideFloorRect(high));
    const Vector3 clamped = view.ClampToFloorRect(high, 10.0f);
    EXPECT_FALSE(view.IsOutsideFloorRect(clamped));
    EXPECT_NEAR(clamped.y, 0.0f, 1e-2f);
    EXPECT_TRUE(view.IsOnScreen(Vector3(512.0f, 384.0f, -500.0f)));
    EXPECT_FALSE(view.IsOnScreen(Vector3(-900.0f, 384.0f, 0.0f)));
    view.SetFloorHeight(400);
    EXPECT_EQ(view.GetFloorRect(), IRect(0, 0, 1024, 400));
    // A height given by SetFloorHeight lasts until the next Setup, so a caller that needs its own
    // height must set it again afterwards.
    view.Setup(0.0f, 0.0f);
    EXPECT_EQ(view.GetFloorRect(), IRect(0, 0, 1024, 250)) << "Setup recomputes the floor";
    EXPECT_NEAR(view.GetTilt(), -0.0835104f, 1e-6f) << "and the same view";
    // The two arguments are added to the default planes: 506.708 + 100 for the near one and
    // 3313.417 - 50 for the far one.
    view.Setup(100.0f, -50.0f);
    EXPECT_NEAR(view.GetNearPlane(), 606.708f, 1e-3f);
    EXPECT_NEAR(view.GetFarPlane(), 3263.417f, 1e-2f);
}

TEST_F(TankViewTest, RandomFishPositionsLieInTheVisibleWater)
{
    // A fixed seed makes the 300 rounds the same on each run, so a failure can be repeated.
    Core::SeedRand(7);
    for (int i = 0; i < 300; ++i) {
        const Vector3 p = view.GetRandomFishPos();
        EXPECT_GE(p.y, 50.0f);
        EXPECT_LE(p.z, 0.0f);
        EXPECT_GT(p.z, -1800.0f);
        // The rect is given as x, y, width and height, so x lies from 340 up to but not including
        // 540. The lower y limit of 284 is the rect's 234 plus 50.
        const Vector3 inRect = view.GetRandomFishPosInRect(IRect(340, 234, 200, 300));
        EXPECT_GE(inRect.x, 340.0f);
        EXPECT_LT(inRect.x, 540.0f);
        EXPECT_GE(inRect.y, 284.0f);
        EXPECT_LE(inRect.z, 0.0f);
        EXPECT_GE(inRect.z, view.GetFishZFar());
        // The distance is a lower limit here: the new point must be more than 200 from the given
        // one. It must also be seen below 530 on the screen.
        const Vector3 near = view.GetRandomNearFishPos(Vector3(512.0f, 300.0f, -600.0f), 200.0f);
        EXPECT_GT(near.Distance(Vector3(512.0f, 300.0f, -600.0f)), 200.0f);
        EXPECT_LT(view.Get2DScreenPosFrom3DSpacePos(near).y, 530.0f);
    }
    // Draws come in the order depth, x, y.
    Core::SeedRand(11);
    // Takes the first draw by hand, then seeds again so that GetRandomFishPos starts from the same
    // draw. If the function drew x or y first, the depths would no longer agree for a given seed.
    const float z = -1800.0f * Core::RandUnit();
    Core::SeedRand(11);
    EXPECT_FLOAT_EQ(view.GetRandomFishPos().z, z);
}

TEST_F(TankViewTest, RandomDirectionsAreUnitAndFrontOnesFaceTheViewer)
{
    Core::SeedRand(3);
    for (int i = 0; i < 500; ++i) {
        const Vector3 any = view.GetRandomFishDirection();
        EXPECT_NEAR(any.Length(), 1.0f, 1e-5f);
        // The y of a unit vector is the sine of its pitch, so this limits the pitch to 45 degrees
        // either way; for front directions the limit is 18 degrees. The small additions allow for
        // float rounding.
        EXPECT_LE(std::fabs(any.y), std::sin(math::kPi / 4.0f) + 1e-5f);
        const Vector3 front = view.GetRandomFrontFishDirection();
        EXPECT_NEAR(front.Length(), 1.0f, 1e-5f);
        EXPECT_LE(std::fabs(front.y), std::sin(math::kPi / 10.0f) + 1e-5f);
        // The eye is on the +z side, so a positive z faces the viewer. The heading is measured
        // from +z and stays within 45 degrees to either side.
        EXPECT_GT(front.z, 0.0f);
        EXPECT_LE(std::fabs(std::atan2(front.x, front.z)), math::kPi / 4.0f + 1e-4f);
    }
}

TEST_F(TankViewTest, RotationsTurnOneDirectionIntoTheOther)
{
    // Both vectors have length 1 (0.36 + 0.64 = 1), so the turned vector can be compared with `b`
    // directly. Equal vectors have no cross product to use as an axis and must give the identity.
    const Vector3 a(1.0f, 0.0f, 0.0f), b(0.0f, 0.6f, 0.8f);
    EXPECT_TRUE(VectorNear(a.TransformNormal(ThreeD::GetRotationBetween(a, b, Vector3(0, 1, 0), 0, false, 0)), b, 1e-5f));
    EXPECT_TRUE(ThreeD::GetRotationBetween(b, b, Vector3(0, 1, 0), 0, false, 0)
                    .IsNearlyEqual(Matrix4().SetIdentity(), 1e-6f));
    // Opposite vectors turn by pi about the fallback axis.
    const Matrix4 half = ThreeD::GetRotationBetween(a, -a, Vector3(0, 0, 1), 0, false, 0);
    // A half turn about z reverses y and leaves z alone. Checking both shows that the given axis
    // was used, since other axes also turn `a` into its opposite.
    EXPECT_TRUE(VectorNear(Vector3(0, 1, 0).TransformNormal(half), Vector3(0, -1, 0), 1e-5f));
    EXPECT_TRUE(VectorNear(Vector3(0, 0, 1).TransformNormal(half), Vector3(0, 0, 1), 1e-5f));

    for (const Vector3 dir : {Vector3(0.3f, -0.4f, 0.5f), Vector3(-1.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, -2.0f)}) {
        // Normalize changes the vector in place, so a copy is used and GetDirectionRotation still
        // gets the original length, which must not affect the rotation.
        Vector3 unit = dir;
        unit.Normalize();
        EXPECT_TRUE(VectorNear(Vector3(0, 0, 1).TransformNormal(ThreeD::GetDirectionRotation(dir)), unit, 1e-5f));
    }
    // A vertical direction keeps +z as its heading and pitches it straight up.
    const Matrix4 up = ThreeD::GetDirectionRotation(Vector3(0.0f, 5.0f, 0.0f));
    // Straight up has no horizontal part from which to read a heading. With +z kept as the
    // heading, the pitch turns about the x axis, so x must stay where it is.
    EXPECT_TRUE(VectorNear(Vector3(0, 0, 1).TransformNormal(up), Vector3(0, 1, 0), 1e-5f));
    EXPECT_TRUE(VectorNear(Vector3(1, 0, 0).TransformNormal(up), Vector3(1, 0, 0), 1e-5f));
}

TEST_F(TankViewTest, TheHiddenObjectModeStartsTheItemFogLater)
{
    EXPECT_FLOAT_EQ(view.GetFogBorder(false)[0], 800.0f);
    EXPECT_FLOAT_EQ(view.GetFogBorder(true)[0], 1000.0f);
    gameInfo.SetGameMode(GameInfo::MODE_ISPY);
    // A new view is built once the mode has been set, because `view` was built before the change.
    // The fixture's destructor restores the mode.
    ThreeD hidden;
    const std::array<float, 4> border = hidden.GetFogBorder(false);
    EXPECT_FLOAT_EQ(border[0], 1000.0f);
    EXPECT_FLOAT_EQ(border[1], 2600.0f);
}

TEST_F(TankViewTest, FogKeysChangeTheFogWithinItsBounds)
{
    // The mode is held within 1 to 3: five steps down end at 1, and five steps up from there end
    // at 3 rather than 6.
    view.AdjustFog(6, -5);
    EXPECT_EQ(view.GetFogMode(), 1);
    view.AdjustFog(6, 5);
    EXPECT_EQ(view.GetFogMode(), 3);
    // The density may go below 0; three steps down leave it at -0.00003.
    view.AdjustFog(5, -3);
    EXPECT_NEAR(view.GetFogDensity(), -0.00003f, 1e-9f);
    // Two steps move the start of the item fog from 800 to 900, so one step is 50.
    view.AdjustFog(1, 2);
    EXPECT_FLOAT_EQ(view.GetFogBorder(false)[0], 900.0f);
    view.AdjustFog(7, -1);
    EXPECT_FALSE(view.IsFogEnabled());
    view.AdjustFog(7, 1);
    EXPECT_TRUE(view.IsFogEnabled());
    view.OnDevWheel(3);  // without "devMode" nothing changes
    EXPECT_FLOAT_EQ(view.GetFogBorder(false)[0], 900.0f);
}

TEST_F(TankViewTest, DeviceCallsOfProjectionItemsAndFog)
{
    // The scope must exist before the first view call, or that call would be missing from the
    // record.
    RecordingDeviceScope device;
    view.PushProjection();
    view.PushItemTransform(Vector3(1.0f, 2.0f, 3.0f));
    view.PopProjection();
    view.ApplyFog(Color::FromRGB(10, 20, 30), true, true);
    view.ApplyFog(Color::FromRGB(10, 20, 30), false, false);
    view.DisableFog();
    const std::vector<std::string> calls =
        device.Calls({"SetMatrixMode", "PushMatrix", "PopMatrix", "LoadMatrix", "Translate", "Rotate"});
    // The checks below index into the list, so a wrong count must stop the test here. They fix the
    // order: the projection is loaded under mode 2, mode 1 is selected before the item transform,
    // and the translation comes before the rotation.
    ASSERT_EQ(calls.size(), 10u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0], "SetMatrixMode(2)");
    EXPECT_EQ(calls[2], "LoadMatrix()");
    EXPECT_EQ(calls[3], "SetMatrixMode(1)");
    EXPECT_THAT(calls[5], ::testing::StartsWith("Translate("));
    EXPECT_THAT(calls[6], ::testing::StartsWith("Rotate("));
    EXPECT_EQ(calls[8], "PopMatrix()");
    // The opening bracket leaves out the SetFogEnabled calls, which are counted separately at the
    // end. The first two entries begin with 1000 and the last two with 1400, following the two
    // ApplyFog calls, and all four have 4000 as their second value.
    const std::vector<std::string> fog = device.Calls({"SetFog("});
    ASSERT_EQ(fog.size(), 4u) << ::testing::PrintToString(fog);
    EXPECT_THAT(fog[0], ::testing::StartsWith("SetFog(1000, 4000, 0, 0, 0"));
    EXPECT_THAT(fog[1], ::testing::StartsWith("SetFog(1000, 4000, 0, 0, 1"));
    EXPECT_THAT(fog[2], ::testing::StartsWith("SetFog(1400, 4000, 0, 0, 1"));
    EXPECT_THAT(fog[3], ::testing::StartsWith("SetFog(1400, 4000, 0, 3, 0"));
    EXPECT_EQ(device.Calls({"SetFogEnabled"}).size(), 3u);
}

}  // namespace
