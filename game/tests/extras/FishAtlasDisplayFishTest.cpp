/*
 * Drives a single display fish through its moods and checks its hop, nod, fins, turning and face.
 * Build gives the fish its kind, model and path before creating its parts, and Step or Run then
 * feeds it frames. Excite and Calm change flags and the face, while the hop begins in a later
 * Update. Random values come from the seeded global generator, so they are checked as ranges, and
 * the fixture's shared model lets a test see which tracks were played.
 */
#include "extras/FishAtlasDisplayFish.h"

#include "../fish/FishAnimationFixture.h"

#include "core/math/Easing.h"
#include "core/math/Matrix4.h"
#include "core/math/Random.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/FishPath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A display fish over a fake model of every fish track, as a row button
// builds it, with the generator seeded.
class FishAtlasDisplayFishTest : public FishAnimationTest {
protected:
    void SetUp() override
    {
        FishDescription kind = FishKind({100.0f});
        kind.animationId = "fake_fish";
        kind.size = 1.0f;
        kind.storeSize = 1.0f;
        GameInfoTestAccess::Fishes().push_back(kind);
    }

    // Replaces the fixture's fish, so a reference from an earlier call is no longer valid. Seeding
    // comes before construction because the fish already draws random values there.
    FishAtlasDisplayFish& Build(const std::string& animationId = "fake_fish")
    {
        Core::SeedRand(7);
        model = MakeModel();
        fish = std::make_unique<FishAtlasDisplayFish>();
        // Index 0 is the kind that SetUp appended, which holds only if the list was empty before.
        fish->kind = 0;
        fish->animationId = animationId;
        fish->model = model;
        fish->path = std::make_shared<FishPath>(0, math::Vector3(0, 0, 0), fish->direction.GetValue(), true);
        // Comes last, once the kind, model and path that the parts are built from are in place.
        fish->BuildParts();
        return *fish;
    }

    void Step(float dt = kFrame)
    {
        Frame([&](float t) { fish->Update(t, math::Vector3(0, 0, 0), math::Vector3(0, 0, 0)); }, dt);
    }

    std::unique_ptr<FishAtlasDisplayFish> fish;
};

TEST_F(FishAtlasDisplayFishTest, FirstUpdateAfterExciteStartsAHop)
{
    FishAtlasDisplayFish& f = Build();
    // A calm update first, to show that the hop below is started by Excite and not by the first
    // update.
    Step();
    EXPECT_FALSE(f.hopValue.IsChanging());
    f.Excite();
    EXPECT_TRUE(f.active);
    EXPECT_TRUE(f.excitedOnce);
    Step();
    EXPECT_TRUE(f.hopValue.IsChanging());
    EXPECT_EQ(f.hopCurve.getSectors(), 2);
    // Halfway along the curve the fish is 5 units from its starting point.
    EXPECT_NEAR(f.hopCurve.getGlobalFrame(0.5f).Length(), 5.0f, 1e-4f);
    const float nod = f.nodCurve.getGlobalFrame(0.5f).y;
    EXPECT_GE(nod, 0.1f);
    EXPECT_LT(nod, 0.2f);
    // The hop plays out over half a second and the next waits 4..6 s.
    Run(0.52f, [&](float t) { f.Update(t, {}, {}); });
    EXPECT_FALSE(f.hopValue.IsChanging());
    // The wait is counted from the start of the hop: at least 4 s less the 0.52 s played leaves
    // 3.48, and 3.4 allows for frame rounding.
    EXPECT_GE(f.hopTimer.GetTimeLeft(), 3.4f);
    EXPECT_LE(f.hopTimer.GetTimeLeft(), 6.0f);
}

TEST_F(FishAtlasDisplayFishTest, ExcitedFishKeepsTopingUpFinsAfterCalm)
{
    FishAtlasDisplayFish& f = Build();
    f.Excite();
    f.Calm();
    EXPECT_FALSE(f.active);
    // Calm clears active but leaves this flag set, and the fins are still given new states.
    EXPECT_TRUE(f.excitedOnce);
    Step();
    EXPECT_GE(f.fins->GetStatesQueueSize(), 2u);
}

TEST_F(FishAtlasDisplayFishTest, TurtleNeverUpdatesItsFins)
{
    // Both fish use the same fake model and the same frames, so only the id can make the stroke
    // track differ. The ordinary fish proves that the track would move.
    for (const char* id : {"fake_fish", "turtle"}) {
        SCOPED_TRACE(id);
        FishAtlasDisplayFish& f = Build(id);
        f.Excite();
        Run(2.0f, [&](float t) { f.Update(t, {}, {}); });
        // Only a fish whose fins update plays the stroke track.
        EXPECT_EQ(TimeOf("plavnik_normal_move") > 0.0f, std::string(id) != "turtle");
    }
}

TEST_F(FishAtlasDisplayFishTest, TurnsTowardsTheScreenCentreByDistance)
{
    struct Case {
        float x;
        float angle;
    };
    const float pi = 3.14159265f;
    // The turn grows with the distance from x = 512, and its sign follows the side. At 112.5 the
    // eased share is that of 0.5, which puts the full turn at 225; at 400 it stays at the limit of
    // pi / 6.
    for (const Case& c : {Case{512.0f, 0.0f}, Case{512.0f + 112.5f, ease(0.5f, 0.0f, 1.0f) * pi / 6.0f},
                          Case{512.0f - 112.5f, -ease(0.5f, 0.0f, 1.0f) * pi / 6.0f},
                          Case{512.0f + 400.0f, pi / 6.0f}}) {
        SCOPED_TRACE(c.x);
        FishAtlasDisplayFish& f = Build();
        f.position = math::Vector3(c.x, 300.0f, 0.0f);
        Step();
        const math::Vector3 expected = f.direction.GetValue().TransformNormal(math::Matrix4::RotationY(c.angle));
        const math::Vector3 got = f.path->Direction();
        EXPECT_NEAR(got.x, expected.x, 1e-4f);
        EXPECT_NEAR(got.y, expected.y, 1e-4f);
        EXPECT_NEAR(got.z, expected.z, 1e-4f);
    }
}

TEST_F(FishAtlasDisplayFishTest, CalmTwiceTurnsTheFaceSadThenNormal)
{
    FishAtlasDisplayFish& f = Build();
    f.Calm();
    EXPECT_TRUE(f.face->IsSad());
    f.Calm();
    EXPECT_FALSE(f.face->IsSad());
    EXPECT_TRUE(f.face->IsNormal());
}

TEST_F(FishAtlasDisplayFishTest, FaceTimerFirstFiresWithinFiveToTenSecondsThenByItsOwnTimeLeft)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Build();
        Core::SeedRand(seed);
        // The timer is drawn in the constructor, so the fish is made anew after each seed and
        // needs no parts.
        fish = std::make_unique<FishAtlasDisplayFish>();
        const float first = fish->faceTimer.GetTimeLeft();
        EXPECT_GE(first, 5.0f);
        EXPECT_LT(first, 10.0f);
    }
    FishAtlasDisplayFish& f = Build();
    const float first = f.faceTimer.GetTimeLeft();
    float last = first;
    float time = 0.0f;
    // The time left falls until the timer fires and is set again, which makes it rise and ends the
    // loop. The limit of 11 s stops the loop if it does not fire.
    while (f.faceTimer.GetTimeLeft() <= last && time < 11.0f) {
        last = f.faceTimer.GetTimeLeft();
        Step(0.1f);
        time += 0.1f;
    }
    EXPECT_NEAR(time, first, 0.1f);
    // Set by the firing: 4..6 s after a blink, 6..10 s after a smile, never the 8..10 s period.
    const float next = f.faceTimer.GetTimeLeft();
    // Part of the new wait may have passed within the step that fired, hence the 0.1 s of slack.
    EXPECT_GE(next, 4.0f - 0.1f);
    EXPECT_LT(next, 10.0f);
    EXPECT_TRUE(f.face->GetQueueSize() > 0 || !f.face->IsNormal());
}

TEST_F(FishAtlasDisplayFishTest, MoodsBeforeBuildPartsKeepOnlyTheirFlags)
{
    // This fish has no model, path or parts, so both moods and the update must do without them.
    FishAtlasDisplayFish f;
    f.Excite();
    f.Calm();
    f.Update(0.1f, {}, {});
    EXPECT_TRUE(f.excitedOnce);
    EXPECT_FALSE(f.active);
}

}  // namespace
