// The fill-rate test draws off screen and times itself.
#include "core/math/Random.h"
#include "fixtures/RenderTestSupport.h"
#include "render/FillRateTest.h"

#include <gtest/gtest.h>

namespace {

class FillRateTiming : public RenderTest::DeviceTest {};

TEST_F(FillRateTiming, RunsTimeTheirRectanglesAndLeaveTheScreenAlone)
{
    Core::SeedRand(7);
    Core::FillRateTest test;
    // Paints the screen a known green first, 80 being 0x50, so that the last check would notice
    // rectangles drawn to the screen instead of off it.
    BeginFrame();
    UseColourOnly();
    device->SetCurrentColor(Color::FromRGBA(0, 80, 0, 255));
    FillRect(0, 0, 64, 64);
    EndFrame();

    EXPECT_LT(test.Run(0), 0.05f) << "nothing but the clear";
    const float timed = test.Run(40);
    EXPECT_GE(timed, 0.0f);
    EXPECT_GE(test.RunAverage(10, 2), 0.0f);
    // With 0 as the second argument the result is exactly 0, not the outcome of a division by
    // zero.
    EXPECT_EQ(test.RunAverage(10, 0), 0.0f);
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(10, 10), 0x005000, 2)) << "the rectangles went to the target";
}

}  // namespace
