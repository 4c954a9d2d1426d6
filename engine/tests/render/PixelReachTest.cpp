// Where points land in the back buffer, and whether their reach lies inside
// a rectangle.
#include "core/math/IRect.h"
#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"
#include "render/PixelReach.h"

#include <gtest/gtest.h>

using math::Matrix4;
using math::Vector3;
using Render::PixelReach;

namespace {

// Logical units onto a 256 x 128 viewport at (10, 20): x = 0 at its left,
// y = 0 at its bottom, one unit a pixel (sizes whose scales floats hold
// exactly, so that edges land on whole pixels).
Matrix4 Flat()
{
    Matrix4 m = Matrix4::Scaling(2.0f / 256.0f, 2.0f / 128.0f, 1.0f);
    m *= Matrix4::Translation(-1.0f, -1.0f, 0.0f);
    return m;
}

const IRect kViewport(10, 20, 256, 128);

TEST(PixelReach, PointsLandInPixelsFromTheTopLeftOfTheBackBuffer)
{
    PixelReach reach(Flat(), kViewport);
    reach.Add(Vector3(0.0f, 0.0f, 0.0f));
    reach.Add(Vector3(50.0f, 25.0f, 0.0f));
    ASSERT_TRUE(reach.IsKnown());
    EXPECT_FLOAT_EQ(reach.GetBounds().xStart, 10.0f);
    EXPECT_FLOAT_EQ(reach.GetBounds().xEnd, 60.0f);
    EXPECT_FLOAT_EQ(reach.GetBounds().yStart, 123.0f);  // y = 25 up from the bottom at 148
    EXPECT_FLOAT_EQ(reach.GetBounds().yEnd, 148.0f);
    EXPECT_EQ(reach.InnerPixels(0.0f), IRect(10, 123, 50, 25));
    EXPECT_EQ(reach.InnerPixels(1.0f), IRect(11, 124, 48, 23));
}

TEST(PixelReach, ARectangleHoldsTheReachOnlyWithTheMarginInside)
{
    PixelReach reach(Flat(), kViewport);
    reach.AddBox(Vector3(20.0f, 10.0f, -5.0f), Vector3(40.0f, 30.0f, 5.0f));  // pixels 30..50, 118..138
    struct Case {
        IRect rect;
        float margin;
        bool within;
    };
    const Case cases[] = {
        {IRect(30, 118, 20, 20), 0.0f, true},   {IRect(30, 118, 20, 20), 1.0f, false},
        {IRect(29, 117, 22, 22), 1.0f, true},   {IRect(29, 117, 21, 22), 1.0f, false},
        {IRect(29, 118, 22, 22), 1.0f, false},  {IRect(), 0.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reach.LiesWithin(c.rect, c.margin), c.within)
            << c.rect.x << ", " << c.rect.y << " " << c.rect.width << " x " << c.rect.height << " margin " << c.margin;
}

TEST(PixelReach, APointAtOrBehindTheEyeOrNoPointLeavesTheReachUnknown)
{
    // w = z: a point at z = 0 lies in the eye's plane.
    Matrix4 perspective = Matrix4().SetIdentity();
    perspective(2, 3) = 1.0f;
    perspective(3, 3) = 0.0f;
    PixelReach empty(perspective, kViewport);
    EXPECT_FALSE(empty.IsKnown());
    EXPECT_FALSE(empty.LiesWithin(IRect(0, 0, 1000, 1000), 0.0f));
    EXPECT_EQ(empty.InnerPixels(0.0f), IRect());

    PixelReach reach(perspective, kViewport);
    reach.Add(Vector3(1.0f, 1.0f, 2.0f));
    EXPECT_TRUE(reach.IsKnown());
    reach.Add(Vector3(1.0f, 1.0f, 0.0f));
    EXPECT_FALSE(reach.IsKnown());
    EXPECT_FALSE(reach.LiesWithin(IRect(-100000, -100000, 200000, 200000), 0.0f));
}

}  // namespace
