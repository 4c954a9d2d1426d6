#include "GridEffectTestSupport.h"

#include "core/math/MathFunctions.h"
#include "sprites/HideAndLantern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using SpriteTest::GridFixture;
using SpriteTest::XmlDocument;

using math::kPi;

float Radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

// A 6 x 6 grid over 100 x 100 pixels: the hide's depth limit is 100 / 6.
TEST(Hide, DucksThenBouncesBackByHalfEachTurnUntilItRests)
{
    GridFixture fixture;
    XmlDocument element("<DistortionMouse type='hide'/>");
    SEDM_Hide hide(fixture.grid, FPoint(), element.Root());
    const float limit = 100.0f / 6.0f;
    hide.OnMouseEnter();
    for (int i = 0; i < 100; ++i)
        hide.Update(0.01f);
    EXPECT_FLOAT_EQ(hide.depth, limit);
    EXPECT_FLOAT_EQ(hide.target, 1.5f * limit);
    // Every row sinks by a third of its number times the depth; row 0 stays.
    for (int c = 0; c < 6; ++c) {
        EXPECT_FALSE(fixture.Moved(c, 0));
        EXPECT_NEAR(fixture.Offset(c, 5).y, -5.0f / 3.0f * limit, 1e-4f);
    }

    hide.OnMouseOutside();
    std::vector<float> targets{hide.target};
    float deepest = 0.0f;
    for (int i = 0; i < 5000 && hide.mode != SEDM_Hide::kIdle; ++i) {
        hide.Update(0.01f);
        deepest = std::max(deepest, hide.depth);
        if (hide.target != targets.back() && hide.target != 0.0f)
            targets.push_back(hide.target);
    }
    EXPECT_EQ(hide.mode, SEDM_Hide::kIdle);
    EXPECT_EQ(hide.target, 0.0f);
    // First it sinks further, to about elasticity x the limit.
    EXPECT_NEAR(deepest, 1.5f * limit, 2.5f);
    ASSERT_GT(targets.size(), 10u);
    // Up past the rest shape by half, down by a quarter, ... (once the
    // target is smaller than a step two turns can fall into one update).
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_FLOAT_EQ(targets[i], targets[i - 1] * -0.5f) << i;
    for (std::size_t i = 1; i < targets.size(); ++i)
        EXPECT_LE(std::fabs(targets[i]), std::fabs(targets[i - 1]) * 0.5f + 1e-6f) << i;
    EXPECT_LT(std::fabs(targets.back()), 0.001f);
    // At rest again the mesh lies at its grid places.
    hide.Update(0.01f);
    EXPECT_FALSE(fixture.Moved(3, 5));
}

TEST(Hide, ElasticityAndDensityBelowOneCountAsOne)
{
    GridFixture fixture;
    XmlDocument element("<DistortionMouse type='hide' elasticity='0.5' density='0.2'/>");
    SEDM_Hide hide(fixture.grid, FPoint(), element.Root());
    EXPECT_EQ(hide.elasticity, 1.0f);
    EXPECT_EQ(hide.density, 1.0f);
    EXPECT_FLOAT_EQ(hide.maxDepth, 100.0f / 6.0f);
}

class LanternTest : public ::testing::Test {
protected:
    SEDM_Lantern& Make(const std::string& attributes)
    {
        XmlDocument element("<DistortionMouse type='lantern' " + attributes + "/>");
        lantern = std::make_unique<SEDM_Lantern>(fixture.grid, FPoint(100.0f, 200.0f), element.Root());
        return *lantern;
    }
    // Horizontal strokes of 10 pixels on the centre line, low over the sprite.
    void Push(SEDM_Lantern& effect, int strokes)
    {
        effect.OnMouseEnter();
        int x = 150;
        for (int i = 0; i < strokes; ++i) {
            x += i % 2 == 0 ? 10 : -10;
            effect.MouseMove(IPoint(x, 210));
            effect.Update(0.02f);
        }
    }

    GridFixture fixture;
    std::unique_ptr<SEDM_Lantern> lantern;
};

TEST_F(LanternTest, AtRestTheHeadRowsSitOneCellLower)
{
    SEDM_Lantern& effect = Make("yPoints='3'");
    effect.Update(0.02f);
    effect.Update(0.02f);  // the hinge row's right end is read from the frame before
    for (int c = 0; c < 6; ++c) {
        for (int r = 0; r < 6; ++r) {
            const float row = r < 3 ? float(r) : float(r - 1);
            EXPECT_NEAR(fixture.Place(c, r).x, 20.0f * float(c), 1e-3f) << c << "," << r;
            EXPECT_NEAR(fixture.Place(c, r).y, 20.0f * row, 1e-3f) << c << "," << r;
        }
    }
    // The children hang at the hinge row's middle, fully visible.
    EXPECT_NEAR(effect.GetChildOffset().x, 50.0f, 1e-3f);
    EXPECT_NEAR(effect.GetChildOffset().y, 40.0f, 1e-3f);
    EXPECT_EQ(effect.GetChildAlpha(), 1.0f);
}

TEST_F(LanternTest, WithoutStemRowsItHingesOnRowZero)
{
    SEDM_Lantern& effect = Make("");
    EXPECT_EQ(effect.stemRows, 1);
    effect.Update(0.02f);
    effect.Update(0.02f);
    for (int r = 1; r < 6; ++r)
        EXPECT_NEAR(fixture.Place(2, r).y, 20.0f * float(r - 1), 1e-3f) << r;
}

TEST_F(LanternTest, AHardPushSwingsNoFurtherThanTheLimitAndAHalf)
{
    SEDM_Lantern& effect = Make("yPoints='3' angleLimit='10'");
    const float limit = Radians(10.0f);
    float widest = 0.0f;
    for (int round = 0; round < 40; ++round) {
        Push(effect, 1);
        effect.MouseMove(IPoint(150 + 10 * (round % 2), 210));
        widest = std::max(widest, std::fabs(effect.swing));
        ASSERT_LE(std::fabs(effect.swing), limit + 0.5f + 1e-5f);
    }
    EXPECT_GT(widest, limit);
    // A push from outside the range in height does nothing.
    SEDM_Lantern& still = Make("yPoints='3'");
    still.OnMouseEnter();
    still.MouseMove(IPoint(150, 300));
    still.MouseMove(IPoint(160, 300));
    EXPECT_EQ(still.velocity, 0.0f);
}

TEST_F(LanternTest, BeyondTheLimitItIsPulledBackAndLosesOnePercentOutwards)
{
    SEDM_Lantern& effect = Make("angleLimit='10'");
    const float limit = Radians(10.0f);
    effect.swing = limit + 0.1f;
    effect.velocity = 1.0f;
    const float dt = 0.01f;
    effect.Update(dt);
    const float swing = limit + 0.1f + dt * 1.0f * 0.7f;
    const float pulled = (1.0f - dt * swing * 4.0f) * 0.99f;
    EXPECT_FLOAT_EQ(effect.swing, swing);
    EXPECT_FLOAT_EQ(effect.velocity, (pulled - dt * swing * 2.0f) * 0.999f);
}

TEST_F(LanternTest, ChildrenVanishFromTheirAngleOnAndFollowTheHead)
{
    SEDM_Lantern& effect = Make("yPoints='3' child_angleLimit='15' xChildMul='10' yChildMul='-4'");
    effect.swing = Radians(15.0f) + 0.01f;
    effect.Update(0.001f);
    EXPECT_EQ(effect.GetChildAlpha(), 0.0f);
    effect.swing = Radians(7.5f);
    effect.velocity = 0.0f;
    effect.Update(0.0f);
    EXPECT_NEAR(effect.GetChildAlpha(), 0.5f, 1e-3f);
    // The children follow the hinge's middle plus their shift per radian.
    effect.Update(0.0f);
    const FPoint left = fixture.Place(0, 2), right = fixture.Place(5, 2);
    EXPECT_NEAR(effect.GetChildOffset().x, (left.x + right.x) * 0.5f + 10.0f * effect.swing, 1e-3f);
    EXPECT_NEAR(effect.GetChildOffset().y, (left.y + right.y) * 0.5f - 4.0f * effect.swing, 1e-3f);
}

}  // namespace
