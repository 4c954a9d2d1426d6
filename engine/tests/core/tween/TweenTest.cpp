/*
 * Tweens that move a float or a point between two ends are stepped by hand, and the written value,
 * the returned time and the playing and finished states are checked after each step. The repeat
 * modes differ in what happens when time leaves the range from 0 to the duration: stop, wrap round
 * or turn back. Groups then step several shared tweens, either all together or one after another,
 * and drop those that have finished. Each tween writes through a pointer to a local variable,
 * which therefore has to outlive it.
 */
#include "core/math/FPoint.h"
#include "core/tween/Tween.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using Tween::TweenGroup;
using FloatTween = Tween::Tween<float>;

// With the identity as curve, expected values are plain fractions of the way between the ends.
float Linear(float x)
{
    return x;
}

// Groups take shared pointers, so a tween may be handed over as a temporary and live on in the
// group. The target is only pointed to and stays the caller's.
std::shared_ptr<FloatTween> Make(float* target, float end, float time, float duration, float delay, int mode,
                                 bool playing = true)
{
    return std::make_shared<FloatTween>(target, end, Linear, time, duration, delay, mode, playing);
}

TEST(Tween, APlayingTweenWritesItsValueAtConstruction)
{
    float value = 2.0f;
    // A quarter of the way from 2 to 12 is 2 + 0.25 * 10 = 4.5. The delayed tween below leaves its
    // target alone until its delay is over.
    FloatTween tween(&value, 12.0f, Linear, 0.25f, 1.0f, 0.0f, Tween::kRepeatNone, true);
    EXPECT_FLOAT_EQ(value, 4.5f);
    float waiting = 2.0f;
    FloatTween delayed(&waiting, 12.0f, Linear, 0.25f, 1.0f, 0.5f, Tween::kRepeatNone, true);
    EXPECT_FLOAT_EQ(waiting, 2.0f);
}

TEST(Tween, TheStepThatEndsTheDelayMovesNothing)
{
    float value = 0.0f;
    FloatTween tween(&value, 10.0f, Linear, 0.0f, 1.0f, 0.5f, Tween::kRepeatNone, true);
    // The step outlasts the 0.5 delay by 0.1, but that rest is dropped: it neither moves the value
    // nor counts as used time.
    EXPECT_EQ(tween.Update(0.6f), 0.0f);
    EXPECT_EQ(value, 0.0f);
    EXPECT_FLOAT_EQ(tween.Update(0.2f), 0.2f);
    EXPECT_FLOAT_EQ(value, 2.0f);
}

TEST(Tween, PingPongPastTheEndRunsBackFromTheExcess)
{
    float value = 0.0f;
    FloatTween tween(&value, 10.0f, Linear, 0.8f, 1.0f, 0.0f, Tween::kRepeatPingPong, true);
    EXPECT_FLOAT_EQ(value, 8.0f);
    // 0.8 + 0.5 passes the end by 0.3. The ends swap and the 0.3 counts from 10 down towards 0,
    // giving 7, and the whole step is reported as used.
    EXPECT_FLOAT_EQ(tween.Update(0.5f), 0.5f);
    EXPECT_NEAR(value, 7.0f, 1e-5f);  // 0.3 of the way back from the old end
    EXPECT_FLOAT_EQ(tween.GetStart(), 10.0f);
    EXPECT_FLOAT_EQ(tween.GetEnd(), 0.0f);
    EXPECT_TRUE(tween.IsPlaying());
}

TEST(Tween, PingPongTurnsOnAnEvenNumberOfWholeDurations)
{
    struct Case {
        float step;
        float value;  // from the start 0 towards 10, duration 1
    } cases[] = {{2.5f, 5.0f}, {3.25f, 7.5f}, {4.5f, 5.0f}};
    // The whole durations are counted in the excess past the first end. For 3.25 the excess is
    // 2.25, two whole ones, so the tween runs from 10 to 0 and a quarter of the way is 7.5. The
    // other two rows land halfway, where both directions give 5, so the check after the loop
    // confirms the turn.
    for (const Case& c : cases) {
        float value = 0.0f;
        FloatTween tween(&value, 10.0f, Linear, 0.0f, 1.0f, 0.0f, Tween::kRepeatPingPong, true);
        tween.Update(c.step);
        EXPECT_NEAR(value, c.value, 1e-4f) << c.step;
    }
    float value = 0.0f;
    FloatTween twice(&value, 10.0f, Linear, 0.0f, 1.0f, 0.0f, Tween::kRepeatPingPong, true);
    twice.Update(3.25f);  // excess 2.25: two whole durations, turned
    EXPECT_FLOAT_EQ(twice.GetEnd(), 0.0f);
}

TEST(Tween, TheEndIsPassedOnlyWhenTheTimeExceedsTheDuration)
{
    float value = 0.0f;
    FloatTween tween(&value, 10.0f, Linear, 0.0f, 1.0f, 0.0f, Tween::kRepeatNone, true);
    EXPECT_FLOAT_EQ(tween.Update(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    // A time equal to the duration puts the value on its end but leaves the tween playing. The
    // next positive step finishes it and reports 0, since no time was left to use.
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_FALSE(tween.IsFinished());
    EXPECT_EQ(tween.Update(0.3f), 0.0f);
    EXPECT_TRUE(tween.IsFinished());
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST(Tween, ATweenStartedPastItsEndFinishesAtOnce)
{
    float value = 0.0f;
    // Construction applies the end rule as well: 1.5 is past the duration of 1, so the value is
    // held at 10 and no update is needed.
    FloatTween tween(&value, 10.0f, Linear, 1.5f, 1.0f, 0.0f, Tween::kRepeatNone, true);
    EXPECT_TRUE(tween.IsFinished());
    EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST(Tween, ForwardWrapsByTheRemainderOnlyPastTwiceTheDuration)
{
    float value = 0.0f;
    FloatTween tween(&value, 10.0f, Linear, 0.0f, 1.0f, 0.0f, Tween::kRepeatForward, true);
    tween.Update(1.25f);
    EXPECT_NEAR(value, 2.5f, 1e-5f);
    // In total 3.75 durations have gone by, and dropping the three whole ones leaves 0.75.
    tween.Update(2.5f);  // 3.75: by the remainder
    EXPECT_NEAR(value, 7.5f, 1e-5f);
    EXPECT_TRUE(tween.IsPlaying());
}

TEST(Tween, NegativeStepsRunTheRulesBackwards)
{
    float forward = 0.0f;
    FloatTween wrapping(&forward, 10.0f, Linear, 0.25f, 1.0f, 0.0f, Tween::kRepeatForward, true);
    // 0.25 - 0.5 falls 0.25 below zero, which wraps to 0.75 of the way.
    wrapping.Update(-0.5f);
    EXPECT_NEAR(forward, 7.5f, 1e-5f);

    float once = 0.0f;
    FloatTween stopping(&once, 10.0f, Linear, 0.25f, 1.0f, 0.0f, Tween::kRepeatNone, true);
    // Only 0.25 could be run back before reaching the start, so that is the time reported. Unlike
    // passing the end, this does not finish the tween.
    EXPECT_FLOAT_EQ(stopping.Update(-0.5f), -0.25f);
    EXPECT_EQ(once, 0.0f);
    EXPECT_TRUE(stopping.IsPlaying());

    float back = 0.0f;
    FloatTween bouncing(&back, 10.0f, Linear, 0.25f, 1.0f, 0.0f, Tween::kRepeatPingPong, true);
    bouncing.Update(-0.5f);  // mirrored at 0: a quarter in
    EXPECT_NEAR(back, 2.5f, 1e-5f);
}

TEST(Tween, ADurationOfZeroNeverEnds)
{
    float value = 3.0f;
    FloatTween tween(&value, 10.0f, Linear, 0.0f, 0.0f, 0.0f, Tween::kRepeatNone, true);
    // After 100000 units of time the value has hardly left its start, so a zero duration acts as
    // an endless one, not as an instant jump.
    for (int i = 0; i < 100; ++i)
        tween.Update(1000.0f);
    EXPECT_FALSE(tween.IsFinished());
    EXPECT_NEAR(value, 3.0f, 1e-3f);
}

TEST(Tween, PlayPauseAndRestart)
{
    float value = 0.0f;
    FloatTween tween(&value, 10.0f, Linear, 0.0f, 1.0f, 0.0f, Tween::kRepeatNone, false);
    // Built paused, the tween uses no time and does not write its target.
    EXPECT_EQ(tween.Update(0.5f), 0.0f);
    EXPECT_EQ(value, 0.0f);
    tween.Play();
    tween.Update(0.5f);
    tween.Pause();
    EXPECT_EQ(tween.Update(0.25f), 0.0f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    tween.Play();
    // The paused 0.25 was not counted, so time goes from 0.5 to 1.5 and passes the end.
    tween.Update(1.0f);
    ASSERT_TRUE(tween.IsFinished());
    // A finished tween does not respond to play. Only a restart sets it going again, and it writes
    // the start value at once.
    tween.Play();
    EXPECT_FALSE(tween.IsPlaying());
    tween.Restart();
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_EQ(value, 0.0f);
}

TEST(Tween, RestartKeepsTheDirectionAPingPongTurnedTo)
{
    float value = 0.0f;
    FloatTween tween(&value, 10.0f, Linear, 0.0f, 1.0f, 0.0f, Tween::kRepeatPingPong, true);
    tween.Update(1.5f);  // turned once
    // After the turn the start is 10, so the restart begins there and a quarter of the duration
    // brings the value to 7.5.
    tween.Restart();
    EXPECT_FLOAT_EQ(value, 10.0f);
    tween.Update(0.25f);
    EXPECT_FLOAT_EQ(value, 7.5f);
}

TEST(Tween, PointTweensMoveTheirEnds)
{
    FPoint point(1.0f, 1.0f);
    Tween::Tween<FPoint> tween(&point, FPoint(3.0f, 5.0f), Linear, 0.0f, 2.0f, 0.0f, Tween::kRepeatNone, true);
    // Moving the start leaves the end where it was: halfway from (0, 0) to (3, 5) is (1.5, 2.5).
    tween.SetStart(FPoint(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(tween.GetEnd().x, 3.0f);
    EXPECT_FLOAT_EQ(tween.GetEnd().y, 5.0f);
    tween.Update(1.0f);
    EXPECT_FLOAT_EQ(point.x, 1.5f);
    EXPECT_FLOAT_EQ(point.y, 2.5f);
    tween.Reverse();
    EXPECT_FLOAT_EQ(tween.GetStart().x, 3.0f);
    EXPECT_FLOAT_EQ(tween.GetEnd().y, 0.0f);
    tween.SetEnd(FPoint(7.0f, 7.0f));
    EXPECT_FLOAT_EQ(tween.GetEnd().x, 7.0f);
}

// Turned about with a new curve and restarted, a tween runs back from where it ended.
TEST(Tween, ANewCurveAndDurationApplyToTheStepsAfter)
{
    float value = 0.0f;
    Tween::Tween<float> tween(&value, 1.0f, Linear, 0.0f, 1.0f, 0.0f, Tween::kRepeatNone, false);
    tween.SetDuration(2.0f);
    tween.Restart();
    // One unit of the new duration of 2 is half the way, where the old duration would have ended
    // at 1.
    tween.Update(1.0f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    tween.Reverse();
    tween.SetEase([](float t) { return t * t; });
    tween.Restart();
    EXPECT_FLOAT_EQ(value, 1.0f);
    // Running from 1 to 0, the squared curve has covered 0.25 at half time, so the value is 0.75.
    tween.Update(1.0f);
    EXPECT_FLOAT_EQ(value, 0.75f);
    tween.SetDuration(0.0f);  // never ends
    tween.Update(1e30f);
    EXPECT_FALSE(tween.IsFinished());
}

TEST(TweenGroup, ASequentialGroupHandsOnTheTimeUsed)
{
    float first = 0.0f, second = 0.0f;
    TweenGroup group(true);
    group.SetSequential(true);
    auto a = Make(&first, 1.0f, 0.0f, 1.0f, 0.0f, Tween::kRepeatNone);
    auto b = Make(&second, 1.0f, 0.0f, 1.0f, 0.0f, Tween::kRepeatNone);
    group.Add(a);
    group.Add(b);
    // The first tween uses 1.0 of the 1.5, and that used time, not the 0.5 left over, is what the
    // second is stepped by. The second therefore lands exactly on its end and is still playing,
    // while the finished first is removed.
    EXPECT_FLOAT_EQ(group.Update(1.5f), 1.0f);
    EXPECT_TRUE(a->IsFinished());
    EXPECT_FLOAT_EQ(second, 1.0f);
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_FALSE(group.IsFinished());
    EXPECT_EQ(group.Count(), 1u);
    EXPECT_EQ(group.Update(0.1f), 0.0f);
    EXPECT_TRUE(group.IsFinished());
    EXPECT_FALSE(group.IsPlaying());
    group.Restart();
    EXPECT_TRUE(group.IsPlaying());
}

TEST(TweenGroup, AParallelGroupStepsAllAndDropsTheFinished)
{
    float shortOne = 0.0f, longOne = 0.0f;
    TweenGroup group(true);
    group.Add(Make(&shortOne, 1.0f, 0.0f, 0.5f, 0.0f, Tween::kRepeatNone));
    group.Add(Make(&longOne, 1.0f, 0.0f, 2.0f, 0.0f, Tween::kRepeatNone));
    // Both get the full step: the short tween passes its 0.5 and is removed, while the long one is
    // halfway through its 2.
    group.Update(1.0f);
    EXPECT_FLOAT_EQ(shortOne, 1.0f);
    EXPECT_FLOAT_EQ(longOne, 0.5f);
    EXPECT_EQ(group.Count(), 1u);
    group.Update(1.5f);
    EXPECT_TRUE(group.IsFinished());
}

TEST(TweenGroup, AddingTwiceOrNothingChangesNothingAndAddFirstGoesAhead)
{
    float value = 0.0f, other = 0.0f;
    TweenGroup group(true);
    // An empty group uses no time and is not finished: a group finishes by running out of tweens,
    // not by having none to begin with.
    EXPECT_EQ(group.Update(1.0f), 0.0f);
    EXPECT_TRUE(group.IsPlaying());
    EXPECT_FALSE(group.IsFinished());
    group.SetSequential(true);
    auto last = Make(&value, 1.0f, 0.0f, 1.0f, 0.0f, Tween::kRepeatNone);
    auto first = Make(&other, 1.0f, 0.0f, 1.0f, 0.0f, Tween::kRepeatNone);
    group.Add(last);
    group.Add(last);
    group.Add(nullptr);
    EXPECT_EQ(group.Count(), 1u);
    group.AddFirst(first);
    // Only the tween at the head is stepped, so the one added earlier stays at 0.
    group.Update(0.5f);
    EXPECT_FLOAT_EQ(other, 0.5f);
    EXPECT_FLOAT_EQ(value, 0.0f);
}

}  // namespace
