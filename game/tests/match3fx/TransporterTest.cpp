/*
 * Steps Transporter and TrembleTransporter through frames of fixed length and compares position,
 * scale, pulse scale and angle with values worked out by hand. Most tests build a transporter,
 * call Update and read the getters between updates. Falls depend on the program-wide
 * Match3Gravity, so tests that check one set it through a GravityScope declared ahead of the
 * transporter. The last test holds a restarted transporter against a newly built one, frame for
 * frame.
 */
#include "match3fx/Transporter.h"

#include "core/math/Random.h"
#include "match3board/Match3Tuning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The program-wide gravity set for one test.
class GravityScope {
public:
    // The initialiser list saves the old gravity before the body overwrites it, so scopes can nest
    // and each puts back the value it found, also when a failed ASSERT leaves the test early.
    explicit GravityScope(float gravity) : previous(Match3Gravity) { Match3Gravity = gravity; }
    ~GravityScope() { Match3Gravity = previous; }

private:
    float previous;
};

// Scale stays at 1 and rotation at 0, so a test that uses this looks at movement and pulse alone.
Transporter Make(int kind, FPoint start, FPoint end, float duration, float vx = 0.0f, float vy = 0.0f,
                 float delay = 0.0f)
{
    return Transporter(start, end, 1.0f, 1.0f, duration, kind, vx, vy, 0.0f, delay);
}

// Updates until finished (at most the given number of frames); the frames taken.
int RunToEnd(Transporter& transporter, float dt, int limit = 10000)
{
    // A return value equal to the limit can mean that the transporter did not finish; one that is
    // already finished gives 0.
    int frames = 0;
    while (!transporter.IsFinished() && frames < limit) {
        transporter.Update(dt);
        ++frames;
    }
    return frames;
}

}  // namespace

TEST(Transporter, DelayHoldsEverythingThenTheWholeFrameCounts)
{
    Transporter t = Transporter(FPoint(0, 0), FPoint(100, 0), 0.0f, 1.0f, 1.0f, Transporter::kStraight, 0, 0, 0, 0.25f);
    // Two updates of 0.1 leave 0.05 of the 0.25 delay, so position and scale still have their
    // start values.
    t.Update(0.1f);
    t.Update(0.1f);
    EXPECT_EQ(t.GetPosition().x, 0.0f);
    EXPECT_EQ(t.GetScale(), 0.0f);
    t.Update(0.1f);  // the delay runs out: elapsed takes the whole 0.1
    EXPECT_NEAR(t.GetPosition().x, 10.0f, 1e-4f);
    EXPECT_NEAR(t.GetScale(), 0.1f, 1e-6f);
}

TEST(Transporter, FallsStopExactlyOnTheEndWhateverTheDuration)
{
    GravityScope gravity(1200.0f * 60.0f / 38.0f);
    struct Case {
        const char* what;
        int kind;
        FPoint start, end;
        float duration, vy;
    };
    // Height grows upwards, so a fall runs from a larger y to a smaller one and a negative vy
    // means rising.
    const Case cases[] = {
        {"straight down", Transporter::kFall, {0, 300}, {0, 60}, 0.3f, 0.0f},
        {"duration 0", Transporter::kFall, {0, 300}, {0, 60}, 0.0f, 0.0f},
        {"end above the start", Transporter::kFall, {0, 50}, {0, 60}, 1.0f, 0.0f},
        {"bounce from just below", Transporter::kFall, {0, 59.999f}, {0, 60}, 0.0f, -200.0f},
        {"diagonal", Transporter::kDiagonalFall, {120, 300}, {60, 60}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Transporter t = Make(c.kind, c.start, c.end, c.duration, 0.0f, c.vy);
        EXPECT_FALSE(t.IsFinished()) << c.what;
        float highest = c.start.y;
        int frames = 0;
        // The frame cap turns a fall that does not land into a failed check below instead of an
        // endless loop.
        while (!t.IsFinished() && frames < 1000) {
            t.Update(1.0f / 60.0f);
            highest = std::max(highest, t.GetPosition().y);
            // Checked after each step, because a frame's move can be longer than the distance
            // left: the landing must be cut off at the end and not corrected a frame later.
            EXPECT_GE(t.GetPosition().y, c.end.y) << c.what;
            ++frames;
        }
        EXPECT_TRUE(t.IsFinished()) << c.what;
        EXPECT_EQ(t.GetPosition().y, c.end.y) << c.what;
        // The bounce also starts below its end (59.999 against 60), so it has to be picked out by
        // its speed first; the next branch would expect it to land in one frame.
        if (c.vy < 0.0f) {  // rises first, turns and comes back
            EXPECT_GT(highest, c.end.y + 5.0f) << c.what;
        } else if (c.start.y < c.end.y) {  // lands in the first step
            EXPECT_EQ(frames, 1) << c.what;
        }
    }
}

TEST(Transporter, DiagonalFallMovesTowardsTheEndColumnAtFortyFiveDegrees)
{
    GravityScope gravity(1000.0f);
    Transporter t = Make(Transporter::kDiagonalFall, FPoint(120, 300), FPoint(60, 60), 0.0f, 5.0f);
    t.Update(0.05f);
    const float dx = 120.0f - t.GetPosition().x;
    const float dy = 300.0f - t.GetPosition().y;
    EXPECT_GT(dx, 0.0f);  // vx was replaced by the direction -1
    EXPECT_NEAR(dx, dy, 1e-3f);
}

TEST(Transporter, TimedKindsFollowTheirCurves)
{
    // For a hop the end's y is a height and not a destination: 100 + 40 gives the peak of 140.
    // Steps of 0.125 add up exactly in binary, so the eighth one brings t to exactly 1.
    Transporter hop = Make(Transporter::kHop, FPoint(10, 100), FPoint(10, 40), 1.0f);
    for (int i = 0; i < 4; ++i)
        hop.Update(0.125f);
    EXPECT_NEAR(hop.GetPosition().y, 140.0f, 1e-4f);  // start.y + end.y at t = 0.5
    for (int i = 0; i < 3; ++i)
        hop.Update(0.125f);
    EXPECT_NEAR(hop.GetPosition().y, 106.25f, 1e-4f);  // on the way back
    hop.Update(0.125f);  // t reaches 1: no move in that update
    EXPECT_TRUE(hop.IsFinished());
    EXPECT_NEAR(hop.GetPosition().y, 106.25f, 1e-4f);

    Transporter swell = Make(Transporter::kSwellPulse, FPoint(0, 0), FPoint(60, 0), 0.5f);
    Transporter squash = Make(Transporter::kSquashPulse, FPoint(0, 0), FPoint(60, 0), 0.5f);
    EXPECT_EQ(swell.GetKind(), 4u);
    EXPECT_EQ(swell.GetPulseScale(), 1.0f);
    for (int i = 0; i < 4; ++i) {
        swell.Update(0.0625f);
        squash.Update(0.0625f);
    }
    EXPECT_NEAR(swell.GetPulseScale(), 1.2f, 1e-5f);
    EXPECT_NEAR(squash.GetPulseScale(), 0.8f, 1e-5f);
    EXPECT_NEAR(swell.GetPosition().x, 30.0f, 1e-3f);  // eased: half way at half time
    swell.Update(0.0625f);
    // The fifth step makes t = 0.3125 / 0.5 = 0.625, and the easing is (cos(pi * (1 + t)) + 1) /
    // 2, which is 0 at the start, a half at t = 0.5 and 1 at the end.
    EXPECT_NEAR(swell.GetPosition().x, 60.0f * (std::cos(3.14159265f * 1.625f) + 1.0f) / 2.0f, 1e-3f);

    for (int kind : {0, 1, 2, 3, 6, 9}) {
        Transporter other = Make(kind, FPoint(0, 0), FPoint(0, 10), 1.0f);
        other.Update(0.5f);
        EXPECT_EQ(other.GetPulseScale(), 1.0f) << kind;
    }

    // Kind 6 stays at its start, though its end lies elsewhere, and changes only scale and angle:
    // half of 0 to 1 and half of 90 degrees at t = 0.5.
    Transporter grow(FPoint(30, 30), FPoint(90, 90), 0.0f, 1.0f, 1.0f, 6, 0, 0, 90.0f, 0);
    grow.Update(0.5f);
    EXPECT_EQ(grow.GetPosition().x, 30.0f);
    EXPECT_NEAR(grow.GetScale(), 0.5f, 1e-6f);
    EXPECT_NEAR(grow.GetAngle(), 45.0f, 1e-5f);
    // From 0.5 the first step reaches 0.75 and the second reaches 1, which finishes without a new
    // scale.
    EXPECT_EQ(RunToEnd(grow, 0.25f), 2);
    EXPECT_NEAR(grow.GetScale(), 0.75f, 1e-6f);  // the last unfinished update's value
}

TEST(Transporter, TrembleStaysNearTheOriginAndEndsOnIt)
{
    // A fixed seed makes the random offsets the same on each run.
    Core::SeedRand(5);
    TrembleTransporter tremble(0.5f);
    float largest = 0.0f;
    bool moved = false;
    while (!tremble.IsFinished()) {
        tremble.Update(1.0f / 120.0f);
        largest = std::max({largest, std::fabs(tremble.GetPosition().x), std::fabs(tremble.GetPosition().y)});
        // Without this a tremble that stood still would pass the limit and the end check too.
        moved = moved || tremble.GetPosition().x != 0.0f;
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(largest, 0.77f);
    EXPECT_EQ(tremble.GetPosition().x, 0.0f);
    EXPECT_EQ(tremble.GetPosition().y, 0.0f);
}

TEST(Transporter, ARestartedTransporterMovesAsANewOneOfItsArguments)
{
    GravityScope gravity(1000.0f);
    struct Case {
        int kind;
        FPoint start, end;
        float scaleFrom, scaleTo, duration, vx, vy, rotation, delay;
    };
    const Case cases[] = {
        {Transporter::kStraight, {0, 0}, {60, 0}, 0.5f, 1.0f, 0.4f, 0, 0, 30.0f, 0.1f},
        {Transporter::kFall, {0, 300}, {0, 60}, 1.0f, 1.0f, 0.3f, 20.0f, -100.0f, 0, 0},
        {Transporter::kHop, {10, 100}, {10, 40}, 1.0f, 1.0f, 1.0f, 0, 0, 0, 0},
        {Transporter::kDiagonalFall, {120, 300}, {60, 60}, 1.0f, 1.0f, 0.0f, 5.0f, 0, 0, 0},
        {Transporter::kSwellPulse, {0, 0}, {60, 0}, 1.0f, 1.0f, 0.5f, 0, 0, 0, 0},
        {Transporter::kSquashPulse, {60, 0}, {0, 0}, 1.0f, 0.5f, 0.5f, 0, 0, 0, 0},
    };
    // One transporter carries every case in turn, each after a part of
    // another kind's run.
    Transporter reused(FPoint(5, 5), FPoint(0, 90), 2.0f, 0.0f, 2.0f, Transporter::kHop, 0, 0, 0, 0);
    for (const Case& c : cases) {
        // Leaves elapsed time, and for some kinds speed, from the previous run in the object,
        // which Restart has to replace completely.
        reused.Update(0.3f);
        reused.Restart(c.start, c.end, c.scaleFrom, c.scaleTo, c.duration, c.kind, c.vx, c.vy, c.rotation, c.delay);
        Transporter fresh(c.start, c.end, c.scaleFrom, c.scaleTo, c.duration, c.kind, c.vx, c.vy, c.rotation, c.delay);
        for (int frame = 0; frame < 60; ++frame) {
            // Both objects should do the same arithmetic, so the values are compared exactly,
            // without a tolerance.
            ASSERT_EQ(reused.IsFinished(), fresh.IsFinished()) << c.kind << " frame " << frame;
            EXPECT_EQ(reused.GetPosition().x, fresh.GetPosition().x) << c.kind << " frame " << frame;
            EXPECT_EQ(reused.GetPosition().y, fresh.GetPosition().y) << c.kind << " frame " << frame;
            EXPECT_EQ(reused.GetScale(), fresh.GetScale()) << c.kind << " frame " << frame;
            EXPECT_EQ(reused.GetPulseScale(), fresh.GetPulseScale()) << c.kind << " frame " << frame;
            EXPECT_EQ(reused.GetAngle(), fresh.GetAngle()) << c.kind << " frame " << frame;
            EXPECT_EQ(reused.GetVerticalSpeed(), fresh.GetVerticalSpeed()) << c.kind << " frame " << frame;
            reused.Update(1.0f / 60.0f);
            fresh.Update(1.0f / 60.0f);
        }
    }
}
