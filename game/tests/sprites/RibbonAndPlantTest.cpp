#include "GridEffectTestSupport.h"

#include "core/math/MathFunctions.h"
#include "sprites/PlantDistortion.h"
#include "sprites/RibbonDistortion.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

using SpriteTest::GridFixture;
using SpriteTest::XmlDocument;

using math::kPi;
constexpr float kUpright = kPi / 2.0f;

// A 6 x 6 grid over 100 x 100 pixels at the world origin (0, 0): the
// ribbon's points rest 16 pixels apart (100 / 6) with hit squares of 16.
class RibbonTest : public ::testing::Test {
protected:
    SEDM_Lenta& Make(const std::string& attributes)
    {
        XmlDocument element("<DistortionMouse type='lenta' " + attributes + "/>");
        ribbon = std::make_unique<SEDM_Lenta>(fixture.grid, FPoint(), element.Root());
        return *ribbon;
    }
    // A stroke from one place to the next over the sprite, one update after it.
    void Stroke(SEDM_Lenta& effect, const IPoint& from, const IPoint& to)
    {
        effect.MouseMove(from);
        effect.MouseMove(to);
        effect.OnMouseEnter();
        effect.Update(0.02f);
        effect.OnMouseOutside();
    }
    std::set<std::pair<int, int>> MovedPoints() const
    {
        std::set<std::pair<int, int>> moved;
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 6; ++r)
                if (fixture.Moved(c, r))
                    moved.insert({c, r});
        return moved;
    }

    GridFixture fixture;
    std::unique_ptr<SEDM_Lenta> ribbon;
};

TEST_F(RibbonTest, RadiusOneMovesOnlyThePointAndItsNeighbours)
{
    SEDM_Lenta& effect = Make("radius='1'");
    Stroke(effect, IPoint(20, 32), IPoint(30, 32));  // into the square of point (2, 2) only
    // Point (1, 2) was stepped before the push reached it this update.
    EXPECT_FLOAT_EQ(effect.Dot(1, 2).velocity.x, 10.0f * 0.95f * 0.5f);
    for (int i = 0; i < 5; ++i)
        effect.Update(0.02f);
    const std::set<std::pair<int, int>> expected{{2, 2}, {1, 2}, {3, 2}, {2, 1}, {2, 3}};
    EXPECT_EQ(MovedPoints(), expected);
    EXPECT_GT(fixture.Offset(2, 2).x, fixture.Offset(3, 2).x);
    EXPECT_EQ(fixture.Offset(2, 2).y, 0.0f);
}

TEST_F(RibbonTest, AStrokeInsideOneSquarePushesOnceAndAgainAfterReentering)
{
    // No spring and no friction: velocities keep what the pushes gave.
    SEDM_Lenta& effect = Make("radius='1' ferq='0' friction='1' ampLimit='100'");
    effect.MouseMove(IPoint(20, 32));
    effect.MouseMove(IPoint(26, 32));
    effect.OnMouseEnter();
    effect.Update(0.0f);
    effect.MouseMove(IPoint(30, 32));
    effect.Update(0.0f);
    EXPECT_FLOAT_EQ(effect.Dot(2, 2).velocity.x, 6.0f);
    effect.MouseMove(IPoint(60, 32));  // out of the square
    effect.Update(0.0f);
    effect.MouseMove(IPoint(30, 32));  // and back in
    effect.Update(0.0f);
    EXPECT_FLOAT_EQ(effect.Dot(2, 2).velocity.x, 6.0f - 30.0f);
}

TEST_F(RibbonTest, AHeldBottomKeepsRowZeroAndHalvesRowOne)
{
    SEDM_Lenta& effect = Make("bottom='true'");
    Stroke(effect, IPoint(40, 12), IPoint(30, 14));  // left and up across point (2, 1)
    for (int i = 0; i < 10; ++i) {
        effect.Update(0.02f);
        for (int c = 0; c < 6; ++c) {
            ASSERT_FALSE(fixture.Moved(c, 0));
            const FPoint displaced = effect.Dot(c, 1).displacement;
            ASSERT_NEAR(fixture.Offset(c, 1).x, displaced.x * 0.5f, 1e-4f);
        }
    }
    EXPECT_LT(fixture.Offset(2, 1).x, 0.0f);
    // The upward part of the stroke pushed nothing.
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(fixture.Offset(c, r).y, 0.0f);

    GridFixture top;
    XmlDocument element("<DistortionMouse type='lenta' top='true' fixed_cells='1'/>");
    SEDM_Lenta hanging(top.grid, FPoint(), element.Root());
    hanging.MouseMove(IPoint(40, 60));
    hanging.MouseMove(IPoint(60, 60));
    hanging.OnMouseEnter();
    for (int i = 0; i < 10; ++i) {
        hanging.Update(0.02f);
        for (int c = 0; c < 6; ++c) {
            ASSERT_FALSE(top.Moved(c, 5));
            ASSERT_NEAR(top.Offset(c, 4).x, hanging.Dot(c, 4).displacement.x * 0.5f, 1e-4f);
        }
    }
    EXPECT_GT(top.Offset(3, 4).x, 0.0f);
}

TEST_F(RibbonTest, DisplacementAndVelocityStayWithinTheirLimits)
{
    SEDM_Lenta& effect = Make("ampLimit='5' radius='3'");
    int x = 0;
    for (int i = 0; i < 200; ++i) {
        const int next = i % 2 == 0 ? 80 : 10;
        Stroke(effect, IPoint(x, 40), IPoint(next, 40));
        x = next;
        for (const SEDM_Lenta::DistDot& dot : effect.dots)
            ASSERT_LE(std::fabs(dot.displacement.x), 6.0f);
    }
    // Left alone it settles back to rest.
    for (int i = 0; i < 2000; ++i)
        effect.Update(0.02f);
    EXPECT_TRUE(MovedPoints().empty());
}

TEST_F(RibbonTest, SpreadingStopsAtTenStepsAndSaysSoOnce)
{
    LogCapture log;
    SEDM_Lenta& effect = Make("radius='100'");
    EXPECT_EQ(effect.Dot(0, 0).radius, SEDM_Lenta::kMaxSpreadSteps);
    Stroke(effect, IPoint(20, 32), IPoint(30, 32));
    Stroke(effect, IPoint(30, 48), IPoint(20, 48));
    const std::string text = log.Text();
    const std::size_t first = text.find("spreads pushes 10 steps");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("spreads pushes", first + 1), std::string::npos);

    // Clamped to 1 .. 100 and density to 0 .. 1 first.
    SEDM_Lenta& small = Make("radius='-3' density='4'");
    EXPECT_EQ(small.Dot(1, 1).radius, 1);
    EXPECT_EQ(small.Dot(1, 1).density, 1.0f);
}

// The push as spreading it path by path would give: every neighbour but the
// one it came from, one step further, up to the radius.
void SpreadPathByPath(std::vector<FPoint>& got, const SEDM_Lenta& net, int at, int from, int depth, FPoint force)
{
    got[std::size_t(at)] = got[std::size_t(at)] + force;
    const SEDM_Lenta::DistDot& dot = net.dots[std::size_t(at)];
    if (depth + 1 > dot.radius)
        return;
    for (const SEDM_Lenta::DistDot* neighbour : dot.neighbours) {
        const int next = int(neighbour - net.dots.data());
        if (next != from)
            SpreadPathByPath(got, net, next, at, depth + 1, force * (dot.friction * dot.density));
    }
}

TEST_F(RibbonTest, APushGivesEveryPointWhatAllItsPathsCarry)
{
    for (const char* radius : {"1", "2", "5", "8"}) {
        // No spring, no limit in reach: velocities keep what the push gave.
        SEDM_Lenta& effect = Make(std::string("ferq='0' friction='0.9' density='0.6' ampLimit='1000000' radius='") +
                                  radius + "'");
        const FPoint force(10.0f, -4.0f);
        effect.Push(1, 2, force);
        effect.Push(1, 2, force);  // the second push uses the shares kept from the first
        std::vector<FPoint> expected(effect.dots.size());
        SpreadPathByPath(expected, effect, 1 * 6 + 2, -1, 0, force * 2.0f);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_NEAR(effect.dots[i].velocity.x, expected[i].x, 1e-3f * (1.0f + std::fabs(expected[i].x)))
                << "radius " << radius << ", point " << i;
            ASSERT_NEAR(effect.dots[i].velocity.y, expected[i].y, 1e-3f * (1.0f + std::fabs(expected[i].y)))
                << "radius " << radius << ", point " << i;
        }
    }
}

// Plants on a 6-column grid over 100 x 100 pixels at the world origin.
class PlantTest : public ::testing::Test {
protected:
    SEDM_Plant& Make(int rows, const std::string& attributes = "")
    {
        fixture = std::make_unique<GridFixture>(6, rows);
        XmlDocument element("<DistortionMouse type='plant' " + attributes + "/>");
        plant = std::make_unique<SEDM_Plant>(fixture->grid, FPoint(), element.Root());
        return *plant;
    }

    std::unique_ptr<GridFixture> fixture;
    std::unique_ptr<SEDM_Plant> plant;
};

TEST_F(PlantTest, BoneLimitsGrowByTheStepUpToTheirCap)
{
    SEDM_Plant& effect = Make(12);
    const auto& bones = effect.system->bones;
    ASSERT_EQ(bones.size(), 12u);
    const float expected[] = {10, 12, 14, 16, 18, 20, 22, 24, 25, 25, 25, 25};
    for (std::size_t i = 0; i < bones.size(); ++i) {
        EXPECT_NEAR(bones[i].leftLimit, expected[i] * kPi / 180.0f, 1e-6f) << i;
        EXPECT_NEAR(bones[i].rightLimit, expected[i] * kPi / 180.0f, 1e-6f) << i;
    }
    EXPECT_TRUE(bones[0].fixed);
    EXPECT_FALSE(bones[1].fixed);
}

TEST_F(PlantTest, AtRestTheMeshLiesOnePixelRightPerColumn)
{
    SEDM_Plant& effect = Make(6);
    effect.Update(0.02f);
    for (int c = 0; c < 6; ++c) {
        for (int r = 0; r < 6; ++r) {
            EXPECT_NEAR(fixture->Offset(c, r).x, float(c), 1e-4f) << c << "," << r;
            EXPECT_NEAR(fixture->Offset(c, r).y, 0.0f, 1e-4f) << c << "," << r;
        }
    }
}

TEST_F(PlantTest, ATenPixelStrokeOnTheCentreLineAimsHalfARadian)
{
    SEDM_Plant& effect = Make(12, "firstAngle='10'");
    effect.MouseMove(IPoint(40, 50));  // not hovered yet: only remembered
    effect.OnMouseEnter();
    effect.MouseMove(IPoint(50, 50));  // 10 pixels right along the centre line (x = 50)
    const auto& bones = effect.system->bones;
    // Bone 5's test point (50, 5 + 5 x 100 / 11) lies nearest (50, 50).
    EXPECT_FALSE(bones[5].settled);
    EXPECT_FLOAT_EQ(bones[6].change, -0.5f);                      // above: the whole aim
    EXPECT_FLOAT_EQ(bones[4].change, -0.25f);                     // below: half of it
    EXPECT_NEAR(bones[5].change, -bones[5].leftLimit, 1e-6f);     // its own: within its limit
    EXPECT_TRUE(bones[3].idle);

    // The chain bends the way of the stroke and the mesh follows; the bones
    // stay within their limits.
    float lowest = kUpright, farthest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        effect.Update(0.02f);
        for (std::size_t b = 1; b < bones.size(); ++b) {
            ASSERT_GE(bones[b].angle, kUpright - bones[b].leftLimit - 1e-5f);
            ASSERT_LE(bones[b].angle, kUpright + bones[b].rightLimit + 1e-5f);
        }
        lowest = std::min(lowest, bones[5].angle);
        farthest = std::max(farthest, fixture->Offset(3, 11).x - 3.0f);
    }
    EXPECT_LT(lowest, kUpright - 0.05f);
    EXPECT_GT(farthest, 1.0f);

    // Then it drifts back upright.
    effect.OnMouseOutside();
    for (int i = 0; i < 2000; ++i)
        effect.Update(0.02f);
    for (std::size_t b = 1; b < bones.size(); ++b)
        EXPECT_NEAR(bones[b].angle, kUpright, 0.01f) << b;
}

TEST_F(PlantTest, AStrokeFarFromTheCentreBendsNothingOrTheOtherWay)
{
    SEDM_Plant& effect = Make(12);
    effect.MouseMove(IPoint(100, 50));
    effect.OnMouseEnter();
    effect.MouseMove(IPoint(110, 50));  // 60 pixels from the centre line
    const auto& bones = effect.system->bones;
    EXPECT_FLOAT_EQ(bones[6].change, 0.0f);
    effect.Update(0.02f);               // the bent bone settles again
    effect.MouseMove(IPoint(-30, 50));  // a stroke to the left 80 pixels away
    EXPECT_LT(bones[6].change, 0.0f);   // bends the plant to the right
}

TEST_F(PlantTest, ZeroStrokeWeightsBendNothing)
{
    SEDM_Plant& effect = Make(12, "vector_x='0' vector_y='0'");
    EXPECT_EQ(effect.weights.x, 0.0f);
    EXPECT_EQ(effect.weights.y, 0.0f);
    effect.MouseMove(IPoint(40, 50));
    effect.OnMouseEnter();
    effect.MouseMove(IPoint(50, 50));
    EXPECT_EQ(effect.system->bones[6].change, 0.0f);
    EXPECT_FALSE(std::isnan(effect.system->bones[5].change));
}

TEST_F(PlantTest, ATwoRowPlantCannotBend)
{
    SEDM_Plant& effect = Make(2);
    effect.MouseMove(IPoint(40, 50));
    effect.OnMouseEnter();
    for (int i = 0; i < 10; ++i)
        effect.MouseMove(IPoint(i % 2 == 0 ? 60 : 40, 50));
    for (int i = 0; i < 50; ++i)
        effect.Update(0.02f);
    for (const BoneSystem::Bone& bone : effect.system->bones) {
        EXPECT_TRUE(bone.idle);
        EXPECT_EQ(bone.angle, kUpright);
    }
    EXPECT_NEAR(fixture->Offset(5, 1).x, 5.0f, 1e-4f);
}

TEST(BoneSystem, TurningABoneTurnsTheBonesAboveAboutTheOneBelow)
{
    BoneSystem system(IRect(0, 0, 40, 100), FPoint());
    for (int i = 0; i < 4; ++i)
        system.AddBone(90.0f, 90.0f);
    system.SetBoneAngle(2, kUpright + kPi / 4.0f);
    // Bone 2 and 3 turn about bone 1 at (0, 1).
    EXPECT_NEAR(system.bones[2].position.x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(system.bones[3].position.y, 1.0f + 2.0f * std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(system.GetBoneAngle(2), kUpright + kPi / 4.0f, 1e-5f);
    EXPECT_EQ(system.GetBoneAngle(0), kUpright);
    EXPECT_EQ(system.GetBoneAngle(9), kUpright);
    // A bone aimed past its limit stops there, settled.
    BoneSystem narrow(IRect(0, 0, 40, 100), FPoint());
    narrow.AddBone(10.0f, 10.0f);
    narrow.AddBone(10.0f, 10.0f);
    narrow.bones[1].settled = false;
    narrow.SetBoneAngle(1, 0.0f);
    EXPECT_FLOAT_EQ(narrow.bones[1].angle, kUpright - 10.0f * kPi / 180.0f);
    EXPECT_TRUE(narrow.bones[1].settled);
}

}  // namespace
