/*
 * Checks values that glide from a start to a target over a fixed duration, for floats, integers,
 * points, vectors and colours. SetTarget starts or redirects a glide, Update advances its progress
 * by a share of the duration, and SetValue jumps and leaves the value at rest. The last
 * constructor argument decides whether a new target restarts a running glide from the present
 * value or keeps its start and elapsed time. Steps are chosen so the expected values can be worked
 * out by hand.
 */
#include "widgets/SmoothChangable.h"
#include "widgets/SmoothChangableFloat.h"

#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "core/math/Vector3.h"

#include <gtest/gtest.h>

namespace {

TEST(SmoothChangable, GlidesToItsTargetAndRestsThere)
{
    // The arguments are the start value, the duration in seconds, the two easing shares and the
    // keep-running flag.
    SmoothChangable<float> value(0.0f, 1.0f, 0.0f, 0.0f, false);
    EXPECT_FALSE(value.IsChanging());
    value.SetTarget(10.0f);
    EXPECT_TRUE(value.IsChanging());
    value.Update(0.5f);
    EXPECT_FLOAT_EQ(value.GetValue(), 5.0f);  // no easing shares: linear
    // Progress passes the end, at 1.25 durations, yet the value is exactly the target and does not
    // overshoot to 12.5.
    value.Update(0.75f);
    EXPECT_EQ(value.GetValue(), 10.0f);
    EXPECT_FALSE(value.IsChanging());
    value.Update(1.0f);
    EXPECT_EQ(value.GetValue(), 10.0f);
}

TEST(SmoothChangable, ANewTargetRestartsOrContinuesAsTheFlagSays)
{
    SmoothChangable<float> restarting(0.0f, 1.0f, 0.0f, 0.0f, false);
    restarting.SetTarget(10.0f);
    restarting.Update(0.5f);
    restarting.SetTarget(20.0f);  // from 5, a whole second again
    restarting.Update(0.5f);
    // The new glide starts at 5 and covers half of the remaining 15: 5 + 7.5.
    EXPECT_FLOAT_EQ(restarting.GetValue(), 12.5f);

    SmoothChangable<float> continuing(0.0f, 1.0f, 0.0f, 0.0f, true);
    continuing.SetTarget(10.0f);
    continuing.Update(0.5f);
    continuing.SetTarget(20.0f);  // still from 0, half of the time gone
    EXPECT_EQ(continuing.GetTarget(), 20.0f);
    continuing.Update(0.25f);
    // Progress went on from 0.5 to 0.75 with the old start of 0, so the value is 0.75 * 20.
    EXPECT_FLOAT_EQ(continuing.GetValue(), 15.0f);
    continuing.Update(0.25f);
    EXPECT_EQ(continuing.GetValue(), 20.0f);
    EXPECT_FALSE(continuing.IsChanging());
}

TEST(SmoothChangable, SharesAreClampedAndTheShortestGlideIsATenThousandthOfASecond)
{
    SmoothChangable<float> value(1.0f, 0.0f, 1.5f, -0.5f, false);
    EXPECT_EQ(value.GetEaseA(), 1.0f);
    EXPECT_EQ(value.GetEaseB(), 0.0f);
    EXPECT_FLOAT_EQ(value.GetDuration(), 0.0001f);
    value.SetTarget(3.0f);
    // Half of the shortest duration leaves the glide running; the second half completes it. A
    // duration of 0 is therefore not an instant change inside SetTarget.
    value.Update(0.00005f);
    EXPECT_TRUE(value.IsChanging());
    value.Update(0.00005f);
    EXPECT_EQ(value.GetValue(), 3.0f);
}

TEST(SmoothChangable, EveryValueKindGlidesByItsOwnInterpolation)
{
    SmoothChangable<math::Vector3> position(math::Vector3(), 2.0f, 1.0f, 0.0f, false);
    position.SetTarget(math::Vector3(4.0f, 8.0f, 0.0f));
    position.Update(1.0f);
    // With the whole glide easing in, half the time gives 0.25 of the way: x is 1 and y is 2.
    EXPECT_FLOAT_EQ(position.GetValue().x, 4.0f * ease(0.5f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(position.GetValue().y, 2.0f);  // t squared at t = 0.5

    SmoothChangable<int> count(0, 1.0f, 0.0f, 0.0f, false);
    count.SetTarget(-7);
    count.Update(0.5f);
    EXPECT_EQ(count.GetValue(), -3);  // -3.5 truncated toward zero

    SmoothChangable<FPoint> point(FPoint(0.0f, 10.0f), 1.0f, 0.0f, 0.0f, false);
    point.SetTarget(FPoint(10.0f, 0.0f));
    point.Update(0.25f);
    EXPECT_FLOAT_EQ(point.GetValue().x, 2.5f);
    EXPECT_FLOAT_EQ(point.GetValue().y, 7.5f);

    SmoothChangable<Color> colour(Color::FromRGBA(0, 0, 0, 255), 1.0f, 0.0f, 0.0f, false);
    colour.SetTarget(Color::FromRGBA(255, 100, 11, 255));
    colour.Update(0.5f);
    // The channels are truncated separately: 127.5 becomes 7F, 50 is 32 and 5.5 becomes 05.
    EXPECT_EQ(colour.GetValue().ToARGB(), 0xFF7F3205u);
}

TEST(SmoothChangableFloat, SetValueRestsUntilTheNextTargetAndProgressIsNotCapped)
{
    SmoothChangableFloat value(0.0f, 1.0f, 0.0f, 0.0f, false);
    value.SetValue(4.0f);
    EXPECT_FALSE(value.IsChanging());
    EXPECT_EQ(value.GetValue(), 4.0f);
    value.Update(1.0f);  // at rest the value is set again, to the target
    EXPECT_EQ(value.GetValue(), 4.0f);
    EXPECT_FALSE(value.IsChanging());

    value.SetTarget(8.0f);
    EXPECT_TRUE(value.IsChanging());
    value.Update(0.25f);
    EXPECT_FLOAT_EQ(value.GetValue(), 5.0f);
    value.Update(2.0f);
    EXPECT_EQ(value.GetValue(), 8.0f);
    // Progress went on to 2.25: a keep-running target after that restarts.
    value.SetTarget(0.0f);
    // Half of the way from 8 to 0 gives 4, so the surplus progress of the finished glide is not
    // carried over.
    value.Update(0.5f);
    EXPECT_FLOAT_EQ(value.GetValue(), 4.0f);
}

void ExpectGlidePoint(const FPoint& point, float x, float y)
{
    EXPECT_FLOAT_EQ(point.x, x);
    EXPECT_FLOAT_EQ(point.y, y);
}

TEST(SmoothChangable, AJumpStopsTheGlideAndAKeptGlideBendsTowardsANewTarget)
{
    SmoothChangable<FPoint> point(FPoint(), 1.0f, 0.5f, 0.5f, true);
    point.SetTarget(FPoint(100.0f, 0.0f));
    point.Update(0.5f);
    point.SetValue(FPoint(7.0f, 8.0f));
    EXPECT_FALSE(point.IsChanging());
    ExpectGlidePoint(point.GetValue(), 7.0f, 8.0f);
    ExpectGlidePoint(point.GetTarget(), 7.0f, 8.0f);
    point.Update(0.5f);
    ExpectGlidePoint(point.GetValue(), 7.0f, 8.0f);  // at rest after the jump
    point.SetTarget(FPoint(17.0f, 8.0f));
    EXPECT_TRUE(point.IsChanging()) << "the jump is the new glide's start";
    point.Update(0.5f);
    // Equal shares make the easing symmetric, so half the time is half the way: 7 + 5. The jump
    // discarded the 0.5 s already run, although the flag keeps glides running.
    EXPECT_FLOAT_EQ(point.GetValue().x, 12.0f);

    // Kept running: the target moves while the glide runs; it still ends one
    // duration after it began, on the last target.
    SmoothChangable<FPoint> bent(FPoint(), 1.0f, 0.5f, 0.5f, true);
    bent.SetTarget(FPoint(10.0f, 0.0f));
    bent.Update(0.5f);
    bent.SetTarget(FPoint(10.0f, 20.0f));
    bent.Update(0.25f);
    // The start is still (0, 0) and progress is 0.75 of the original second, so y follows the
    // whole eased curve towards 20, not a new one begun at the change.
    EXPECT_FLOAT_EQ(bent.GetValue().y, 20.0f * ease(0.75f, 0.5f, 0.5f));
    bent.Update(0.25f);
    ExpectGlidePoint(bent.GetValue(), 10.0f, 20.0f);

    SmoothChangable<FPoint> instant(FPoint(), 0.0f, 0.5f, 0.5f, true);
    instant.SetTarget(FPoint(3.0f, 4.0f));
    instant.Update(1.0f / 60.0f);
    EXPECT_FALSE(instant.IsChanging()) << "a duration of 0 ends on the next update";
    ExpectGlidePoint(instant.GetValue(), 3.0f, 4.0f);
}

}  // namespace
