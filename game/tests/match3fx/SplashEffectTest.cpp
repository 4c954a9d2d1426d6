#include "match3fx/SplashEffect.h"

#include "match3fx/Match3EffectLayers.h"

#include "MM/Manager.h"
#include "core/math/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

::testing::AssertionResult Same(const FPoint& actual, const FPoint& expected, float tolerance = 1e-4f)
{
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                         << expected.y << ")";
}

// Four chips about the centroid (100, 100): right, up, left, down; the
// first given is the one below, so the run starts there and turns
// counter-clockwise.
TEST(SplashEffect, TheRunVisitsTheTargetsByAngleAboutTheirCentroid)
{
    std::vector<FPoint> targets{{100, 40}, {40, 100}, {160, 100}, {100, 160}};
    std::vector<FPoint> schedule{{9, 9}};
    SplashEffect effect(2.0f, targets, schedule, false, false);
    const std::vector<FPoint> order{{100, 40}, {160, 100}, {100, 160}, {40, 100}};
    ASSERT_EQ(targets.size(), 4u);
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_TRUE(Same(targets[i], order[i])) << i;
        EXPECT_TRUE(Same(effect.GetPath()[i], order[i], 1e-3f)) << i;
    }
    // Arrivals at 0.8 of each quarter second; every chip stays until 1.8 s.
    ASSERT_EQ(schedule.size(), 5u);
    const float arrivals[] = {0.0f, 0.2f, 0.45f, 0.7f};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Same(schedule[i], FPoint(1.8f, arrivals[i]))) << i;
    EXPECT_TRUE(Same(schedule[4], FPoint(2.0f, 1.0f)));
    // The head rests 0.2 of a step at every corner and reaches the end at 1 s.
    const float leg = std::sqrt(2.0f) * 60.0f;
    const std::vector<FPoint> head{{0, 0},          {0.2f, leg},     {0.25f, leg}, {0.45f, 2 * leg},
                                   {0.5f, 2 * leg}, {0.7f, 3 * leg}, {0.75f, 3 * leg}, {1, 3 * leg}};
    ASSERT_EQ(effect.GetHeadCurve().size(), head.size());
    for (std::size_t i = 0; i < head.size(); ++i)
        EXPECT_TRUE(Same(effect.GetHeadCurve()[i], head[i], 1e-3f)) << i;
}

TEST(SplashEffect, ATargetOnTheCentroidKeysAtATenthAndEqualAnglesKeepTheirOrder)
{
    // The centroid of these is (0, 0): the chip there sorts at 0.1 rad,
    // after the reference chip at 0 and before the one at a quarter turn.
    std::vector<FPoint> targets{{0, 60}, {60, 0}, {0, 0}, {-60, 0}, {0, -60}};
    std::vector<FPoint> schedule;
    SplashEffect effect(2.0f, targets, schedule, false, true);
    const std::vector<FPoint> order{{0, 60}, {0, 0}, {-60, 0}, {0, -60}, {60, 0}};
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_TRUE(Same(targets[i], order[i])) << i;
    EXPECT_TRUE(Same(effect.GetPath()[1], FPoint(0, 0), 1e-3f));

    // Two chips in one direction from the centroid keep the order of the list.
    std::vector<FPoint> line{{30, 0}, {60, 0}, {-90, 0}};
    SplashEffect same(2.0f, line, schedule, false, false);
    EXPECT_TRUE(Same(line[0], FPoint(30, 0)));
    EXPECT_TRUE(Same(line[1], FPoint(60, 0)));
    EXPECT_TRUE(Same(line[2], FPoint(-90, 0)));
}

TEST(SplashEffect, TheSwappedLightningChipStaysFirst)
{
    std::vector<FPoint> targets{{0, 0}, {100, 0}, {0, 100}, {-100, 0}};
    std::vector<FPoint> schedule;
    SplashEffect effect(2.0f, targets, schedule, true, false);
    // Centroid (0, 25); the reference is the chip at (100, 0).
    const std::vector<FPoint> order{{0, 0}, {100, 0}, {0, 100}, {-100, 0}};
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_TRUE(Same(targets[i], order[i])) << i;
    EXPECT_EQ(schedule.size(), 5u);
}

TEST(SplashEffect, OneTargetRunsNowhereAndNoTargetsAreLogged)
{
    std::vector<FPoint> one{{30, 30}};
    std::vector<FPoint> schedule;
    SplashEffect single(2.0f, one, schedule, false, false);
    ASSERT_EQ(single.GetHeadCurve().size(), 2u);
    EXPECT_TRUE(Same(single.GetHeadCurve()[0], FPoint(0, 0)));
    EXPECT_TRUE(Same(single.GetHeadCurve()[1], FPoint(1, 0)));
    ASSERT_EQ(schedule.size(), 2u);
    EXPECT_TRUE(Same(schedule[0], FPoint(1.8f, 0)));
    EXPECT_TRUE(Same(schedule[1], FPoint(2.0f, 1.0f)));

    // The lightning chip alone, swapped: nothing is left to take the reference from.
    std::vector<FPoint> swapped{{30, 30}};
    SplashEffect alone(2.0f, swapped, schedule, true, false);
    ASSERT_EQ(swapped.size(), 1u);
    EXPECT_TRUE(Same(swapped[0], FPoint(30, 30)));
    EXPECT_EQ(schedule.size(), 2u);

    std::vector<FPoint> none;
    SplashEffect empty(2.0f, none, schedule, false, false);
    EXPECT_TRUE(none.empty());
    ASSERT_EQ(schedule.size(), 1u);
    EXPECT_TRUE(Same(schedule[0], FPoint(2.0f, 1.0f)));
    empty.Update(0.5f);
}

TEST(SplashEffect, TheHeadRunsEasedAlongThePathAndTheStripFlickersUntilTheEnd)
{
    Core::SeedRand(1);
    std::vector<FPoint> targets{{0, 0}, {100, 0}};
    std::vector<FPoint> schedule;
    SplashEffect effect(1.5f, targets, schedule, true, false);
    // Steps of half a second: the first leg ends at 0.4 s.
    effect.Update(0.0f);
    EXPECT_EQ(effect.GetHeadDistance(), 0.0f);
    const float firstOffset = effect.GetTextureOffset();
    effect.Update(0.2f);  // head evaluated at 0 s
    effect.Update(0.1f);  // at 0.2 s: half of the leg, eased out
    EXPECT_NEAR(effect.GetHeadDistance(), (1.0f - std::pow(2.0f, -5.0f)) * 1.001f * 100.0f, 1e-3f);
    EXPECT_NE(effect.GetTextureOffset(), firstOffset);  // 0.3 s: several flicker periods passed
    effect.Update(0.5f);  // at 0.3 s
    effect.Update(0.5f);  // at 0.8 s: resting at the end
    EXPECT_FLOAT_EQ(effect.GetHeadDistance(), 100.0f);
    EXPECT_FALSE(effect.IsFinished());
    effect.Update(0.3f);
    EXPECT_TRUE(effect.IsFinished());
    EXPECT_GE(effect.GetTextureOffset(), 0.0f);
    EXPECT_LT(effect.GetTextureOffset(), 0.998f);
}

TEST(SplashEffect, TheLoopedSoundStopsWhenTheLayersDeleteTheRun)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_TRUE(source);
    MM::manager.AddSampleDescription("lighting_run", std::string(source) + "/data/sounds/lighting_run.ogg", 2, 2,
                                     1.0f, "", 1, 0.0f, true);
    std::vector<FPoint> targets{{0, 0}, {60, 0}};
    std::vector<FPoint> schedule;
    auto* effect = new SplashEffect(2.0f, targets, schedule, false, false);
    const int handle = effect->GetSoundHandle();
    Match3EffectLayers layers;
    layers.Add(2, effect);
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(MM::manager.IsSamplePlaying(handle));
    layers.Clear();
    EXPECT_FALSE(MM::manager.IsSamplePlaying(handle));
}

}  // namespace
