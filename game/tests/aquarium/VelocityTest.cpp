// The velocity: a speed with a queue of eased, held and stopping changes,
// reporting the distance covered each update.
#include "aquarium/Velocity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Updates until the queue is empty (at most the given time); the distance covered.
float RunOut(Velocity& v, float limit = 30.0f)
{
    float covered = 0.0f;
    for (float t = 0.0f; !v.Empty() && t < limit; t += kFrame)
        covered += v.Update(kFrame);
    return covered;
}

TEST(Velocity, AnEaseThenAStopCoversTheStoppingDistance)
{
    Velocity v(0.0f, 0.0f, 2000.0f);
    v.Push_CHANGING_METHOD_EASE(300.0f, 1.0f, 0.3f, 0.3f);
    RunOut(v);
    ASSERT_FLOAT_EQ(v.Get(), 300.0f);
    v.Push_CHANGING_METHOD_STOPPING_FUNCTION(100.0f);
    EXPECT_NEAR(RunOut(v), 100.0f, 0.1f);
    EXPECT_FLOAT_EQ(v.Get(), 0.0f);
    EXPECT_TRUE(v.Empty());

    // Queued behind the ease, the stop starts from the speed the ease reached.
    Velocity queued(0.0f, 0.0f, 2000.0f);
    queued.Push_CHANGING_METHOD_EASE(300.0f, 1.0f, 0.3f, 0.3f);
    queued.Push_CHANGING_METHOD_STOPPING_FUNCTION(100.0f);
    const float whole = RunOut(queued);
    EXPECT_GT(whole, 100.0f + 100.0f);  // the ease covers some 150, the stop 100
    EXPECT_LT(whole, 100.0f + 300.0f);
    EXPECT_FLOAT_EQ(queued.Get(), 0.0f);
}

TEST(Velocity, ASteadySpeedCoversSpeedTimesTime)
{
    Velocity v(120.0f, 0.0f, 2000.0f);
    EXPECT_FLOAT_EQ(v.Update(0.5f), 60.0f);
    v.Push_CHANGING_METHOD_NONE(1.0f);
    EXPECT_FALSE(v.Empty());
    EXPECT_NEAR(RunOut(v), 120.0f, 2.1f);
    EXPECT_FLOAT_EQ(v.Get(), 120.0f);
    EXPECT_TRUE(v.Empty());
}

TEST(Velocity, EaseSharesShapeTheChange)
{
    // Symmetric shares pass the middle at half time (shares above 1 in sum
    // are scaled down); a long slow start lags behind the straight line.
    const struct {
        float easeIn, easeOut;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {0.8f, 0.0f}};
    for (const auto& c : cases) {
        Velocity v(0.0f, 0.0f, 2000.0f);
        v.Push_CHANGING_METHOD_EASE(100.0f, 1.0f, c.easeIn, c.easeOut);
        v.Update(0.5f);
        if (c.easeIn == c.easeOut)
            EXPECT_NEAR(v.Get(), 50.0f, 1e-3f) << c.easeIn << " " << c.easeOut;
        else
            EXPECT_LT(v.Get(), 45.0f);
        v.Update(0.6f);
        EXPECT_FLOAT_EQ(v.Get(), 100.0f);
        EXPECT_TRUE(v.Empty());
    }
}

TEST(Velocity, StoppingAtSpeedZeroOrOverNoDistance)
{
    // A positive distance at speed 0 never completes: the speed stays 0.
    Velocity resting(0.0f, 0.0f, 2000.0f);
    resting.Push_CHANGING_METHOD_STOPPING_FUNCTION(100.0f);
    for (int i = 0; i < 600; ++i)
        EXPECT_FLOAT_EQ(resting.Update(kFrame), 0.0f);
    EXPECT_FALSE(resting.Empty());
    resting.Set(50.0f);
    EXPECT_TRUE(resting.Empty()) << "Set cancels the change";
    EXPECT_FLOAT_EQ(resting.Get(), 50.0f);

    // No distance ends at once at the lower bound, moving or not, whatever the step.
    for (float speed : {0.0f, 300.0f})
        for (float dt : {0.0f, kFrame}) {
            Velocity v(speed, 5.0f, 2000.0f);
            v.Push_CHANGING_METHOD_STOPPING_FUNCTION(0.0f);
            v.Update(dt);
            EXPECT_FLOAT_EQ(v.Get(), 5.0f) << speed << " " << dt;
            EXPECT_TRUE(v.Empty());
            EXPECT_FALSE(std::isnan(v.Update(kFrame)));
        }
}

TEST(Velocity, ClearKeepsTheValueAndTheNextChangeStartsFromIt)
{
    Velocity v(100.0f, 0.0f, 2000.0f);
    v.Push_CHANGING_METHOD_EASE(500.0f, 1.0f, 0.0f, 0.0f);
    v.Update(0.25f);
    EXPECT_FLOAT_EQ(v.Get(), 200.0f);
    v.Clear();
    EXPECT_TRUE(v.Empty());
    v.Update(0.25f);
    EXPECT_FLOAT_EQ(v.Get(), 200.0f);
    v.Push_CHANGING_METHOD_EASE(0.0f, 1.0f, 0.0f, 0.0f);
    v.Update(0.5f);
    EXPECT_FLOAT_EQ(v.Get(), 100.0f);
}

}  // namespace
