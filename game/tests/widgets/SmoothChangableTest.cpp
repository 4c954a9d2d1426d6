#include "widgets/SmoothChangable.h"

#include "core/math/Vector3.h"

#include <gtest/gtest.h>

namespace {

TEST(SmoothChangable, GlidesToItsTargetAndRestsThere)
{
    SmoothChangable<float> value(0.0f, 1.0f, 0.0f, 0.0f, false);
    EXPECT_EQ(value.progress, 1.0f);
    value.SetTarget(10.0f);
    EXPECT_EQ(value.progress, 0.0f);
    value.Update(0.5f);
    EXPECT_FLOAT_EQ(value.value, 5.0f);  // no easing shares: linear
    value.Update(0.75f);
    EXPECT_EQ(value.value, 10.0f);
    EXPECT_EQ(value.progress, 1.0f);
    value.Update(1.0f);
    EXPECT_EQ(value.value, 10.0f);
}

TEST(SmoothChangable, ANewTargetRestartsOrContinuesAsTheFlagSays)
{
    SmoothChangable<float> restarting(0.0f, 1.0f, 0.0f, 0.0f, false);
    restarting.SetTarget(10.0f);
    restarting.Update(0.5f);
    restarting.SetTarget(20.0f);
    EXPECT_EQ(restarting.start, 5.0f);
    EXPECT_EQ(restarting.progress, 0.0f);

    SmoothChangable<float> continuing(0.0f, 1.0f, 0.0f, 0.0f, true);
    continuing.SetTarget(10.0f);
    continuing.Update(0.5f);
    continuing.SetTarget(20.0f);
    EXPECT_EQ(continuing.start, 0.0f);
    EXPECT_EQ(continuing.progress, 0.5f);
    continuing.Update(0.25f);
    EXPECT_FLOAT_EQ(continuing.value, 15.0f);
}

TEST(SmoothChangable, VectorsGlideAlongTheEaseCurveAndZeroDurationsJump)
{
    SmoothChangable<math::Vector3> position(math::Vector3(), 2.0f, 1.0f, 0.0f, false);
    position.SetTarget(math::Vector3(4.0f, 8.0f, 0.0f));
    position.Update(1.0f);
    EXPECT_FLOAT_EQ(position.value.x, 4.0f * ease(0.5f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(position.value.y, 2.0f);  // t squared at t = 0.5

    SmoothChangable<float> instant(1.0f, 0.0f, 0.0f, 0.0f, false);
    instant.SetTarget(3.0f);
    instant.Update(0.01f);
    EXPECT_EQ(instant.value, 3.0f);
}

}  // namespace
