/*
 * Runs the wave, flag and distort effects on a small grid and reads back what they did to its
 * vertices. An effect is built from an XML element, moved on by Update, and judged by vertex
 * offsets, places or colours. Effects made on the fixture's grid share it, so what one leaves
 * there is still present when the next starts. Wave and flag weights divide the index by the count
 * of 6, so the last row or column gets 5/6, while distort reaches its corners exactly.
 */
#include "GridEffectTestSupport.h"

#include "core/math/MathFunctions.h"
#include "sprites/DistortionAnimations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using SpriteTest::GridFixture;
using SpriteTest::XmlDocument;

using math::kPi;

class DistortionAnimationsTest : public ::testing::Test {
protected:
    // Builds a wave with a known start and amplitude. The element dies on return, so the effect
    // must have read all its attributes in its constructor. The caller's attributes must not
    // repeat the three given here, since XML forbids duplicates.
    std::unique_ptr<SEDA_Wave> Wave(const std::string& attributes)
    {
        XmlDocument element("<DistortionAnim type='wave' randomStart='false' amplitude='6' " + attributes + "/>");
        return std::make_unique<SEDA_Wave>(fixture.grid, FPoint(), element.Root());
    }
    void Run(SE_DistortionAnim& effect, int updates = 20)
    {
        // Only the state after the last step is seen. With ferquency 1 the period is about 6.283:
        // step 17 reaches 6.29 and restarts the time at 0, and three more steps end at 1.11.
        for (int i = 0; i < updates; ++i)
            effect.Update(0.37f);
    }

    GridFixture fixture;
};

TEST_F(DistortionAnimationsTest, AWaveFadesToNothingOnItsRootSides)
{
    auto bottom = Wave("rootside='BOTTOM' ferquency='1' wavelength='7'");
    Run(*bottom);
    // One moved vertex is enough, as the wave may cross zero at some columns of the row.
    bool rowOneMoved = false;
    for (int c = 0; c < 6; ++c) {
        EXPECT_FALSE(fixture.Moved(c, 0)) << c;
        rowOneMoved = rowOneMoved || fixture.Moved(c, 1);
    }
    EXPECT_TRUE(rowOneMoved);
    // The weight grows to 5/6 on the top row: the offsets stay within it.
    for (int c = 0; c < 6; ++c)
        EXPECT_LE(fixture.Offset(c, 5).y, 6.0f * 5.0f / 6.0f + 1e-4f);

    // Needs a grid of its own, because the first one already carries the bottom wave's offsets.
    // FIXED holds all four sides, so border vertices stay while an inner one such as (2, 2) moves.
    GridFixture fixed;
    XmlDocument element("<DistortionAnim type='wave' rootside='FIXED' randomStart='false' ferquency='1' wavelength='7'/>");
    SEDA_Wave wave(fixed.grid, FPoint(), element.Root());
    Run(wave);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(fixed.Moved(i, 0));
        EXPECT_FALSE(fixed.Moved(i, 5));
        EXPECT_FALSE(fixed.Moved(0, i));
        EXPECT_FALSE(fixed.Moved(5, i));
    }
    EXPECT_TRUE(fixed.Moved(2, 2));
}

TEST_F(DistortionAnimationsTest, AxisAndUnlistedNames)
{
    // This axis value moves nothing, so the shared grid is still flat when the next wave starts
    // and the offsets read after it are that wave's alone.
    auto still = Wave("axis='YXneg' fadeout='false'");
    Run(*still);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r)
            ASSERT_FALSE(fixture.Moved(c, r));

    auto across = Wave("axis='X' fadeout='false' ferquency='1' wavelength='7'");
    Run(*across);
    EXPECT_NE(fixture.Offset(3, 3).x, 0.0f);
    EXPECT_EQ(fixture.Offset(3, 3).y, 0.0f);

    // Names that are not listed fall back instead of failing: both axes, the bottom as root, and a
    // negative sign.
    auto both = Wave("axis='diagonal' rootside='sideways' direction='north' ferquency='1' wavelength='7'");
    EXPECT_EQ(both->axes, SEDA_Wave::kAxisX | SEDA_Wave::kAxisY);
    EXPECT_EQ(both->rootSides, SEDA_Wave::kBottom);
    EXPECT_EQ(both->sign, -1.0f);
    EXPECT_FLOAT_EQ(both->RootFactor(5, 5), 5.0f / 6.0f);
}

TEST_F(DistortionAnimationsTest, AWavesTimeStartsAgainAtZeroPastItsPeriod)
{
    auto wave = Wave("ferquency='6.2831855'");  // a period of one second
    wave->Update(0.6f);
    EXPECT_FLOAT_EQ(wave->time, 0.6f);
    // The sum of 1.2 is past the period, and the time goes to 0 rather than to the remainder 0.2.
    wave->Update(0.6f);
    EXPECT_EQ(wave->time, 0.0f);
}

TEST_F(DistortionAnimationsTest, AFlagDockedLeftKeepsItsFirstColumnInShadow)
{
    XmlDocument element("<DistortionAnim type='flag' dock='left' leftAmp='2' rightAmp='12' shadow='64'/>");
    SEDA_Flag flag(fixture.grid, FPoint(), element.Root());
    float largest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        flag.Update(0.05f);
        for (int r = 0; r < 6; ++r) {
            EXPECT_FALSE(fixture.Moved(0, r));
            // 64 is 0x40, repeated in the three colour channels at full alpha. The docked column
            // also stays in place, although leftAmp is 2.
            EXPECT_EQ(fixture.Colour(0, r), 0xFF404040u);
        }
        largest = std::max(largest, std::fabs(fixture.Offset(5, 2).y));
    }
    // Column 5 of 6 flutters 5/6 of the way from leftAmp to rightAmp.
    EXPECT_NEAR(largest, 2.0f + 10.0f * 5.0f / 6.0f, 0.2f);
    // The upper bound is tight because no step may pass the peak of about 10.33. The check before
    // it allows 0.2, since steps of 0.05 can miss the exact crest.
    EXPECT_LE(largest, 2.0f + 10.0f * 5.0f / 6.0f + 1e-4f);
}

TEST_F(DistortionAnimationsTest, AFlagShadesWithItsWave)
{
    XmlDocument element("<DistortionAnim type='flag' shadow='40'/>");
    SEDA_Flag flag(fixture.grid, FPoint(), element.Root());
    flag.Update(0.0f);
    EXPECT_EQ(fixture.Colour(0, 3), 0xFF282828u);  // leftAmp 0: the shadow grey
    flag.Update(0.25f);
    // A step of zero writes the vertices for the time already reached without moving it on.
    flag.Update(0.0f);  // at a quarter turn: sin = 1 for every column
    EXPECT_EQ(fixture.Colour(3, 3), 0xFFFFFFFFu);
}

TEST_F(DistortionAnimationsTest, TheDefaultDistortionIsAFiftyPixelSquareAndThenInert)
{
    XmlDocument element("<DistortionAnim type='distort'/>");
    SEDA_Distort distort(fixture.grid, FPoint(), element.Root());
    distort.Update(0.1f);
    for (int c = 0; c < 6; ++c) {
        for (int r = 0; r < 6; ++r) {
            EXPECT_NEAR(fixture.Place(c, r).x, 10.0f * float(c), 1e-4f) << c << "," << r;
            EXPECT_NEAR(fixture.Place(c, r).y, 10.0f * float(r), 1e-4f) << c << "," << r;
        }
    }
    // Moving a corner after the first update must have no effect: vertex (5, 5) stays at 50 and
    // does not go to 500.
    distort.corners[2] = FPoint(500.0f, 500.0f);
    distort.Update(0.1f);
    EXPECT_NEAR(fixture.Place(5, 5).x, 50.0f, 1e-4f);
}

TEST_F(DistortionAnimationsTest, SidePointsStayBetweenTheirCornersAtAnyCornerAngle)
{
    for (int degrees : {10, 30, 45, 60, 80, 89}) {
        // The side is 60 long and leans inwards. At 30 degrees, for example, p2 is about (48.04,
        // 30).
        const float angle = float(degrees) * kPi / 180.0f;
        // The right side leaves the bottom-right corner at the given angle.
        const FPoint p1(100.0f, 0.0f), p2(100.0f - 60.0f * std::cos(angle), 60.0f * std::sin(angle));
        const std::string corners = "px1='100' py1='0' px2='" + std::to_string(p2.x) + "' py2='" +
                                    std::to_string(p2.y) + "' px3='0' py3='60'";
        GridFixture grid;
        XmlDocument element("<DistortionAnim type='distort' " + corners + "/>");
        SEDA_Distort distort(grid.grid, FPoint(), element.Root());
        distort.Update(0.1f);
        float lastShare = 0.0f;
        // Leaves out rows 0 and 5, which lie on the corners themselves, where the strict bounds on
        // the share would fail.
        for (int r = 1; r < 5; ++r) {
            const FPoint point = grid.Place(5, r);
            const FPoint along = point - p1, side = p2 - p1;
            // Projects the point onto the side, giving 0 at p1 and 1 at p2.
            const float share = (along.x * side.x + along.y * side.y) / (side.x * side.x + side.y * side.y);
            EXPECT_GT(share, 0.0f) << degrees << " row " << r;
            EXPECT_LT(share, 1.0f) << degrees << " row " << r;
            EXPECT_GT(share, lastShare) << degrees << " row " << r;
            // The cross product is the distance from the side times its length of 60, so 0.05
            // allows less than a thousandth of a pixel.
            EXPECT_NEAR(along.x * side.y - along.y * side.x, 0.0f, 0.05f) << "on the side";
            lastShare = share;
        }
    }
}

TEST_F(DistortionAnimationsTest, TheSideShareIsGAtARightAngleAndGSquaredAtNone)
{
    for (float g : {0.1f, 0.5f, 0.9f}) {
        EXPECT_FLOAT_EQ(SEDA_Distort::SideShare(g, kPi / 2.0f), g);
        // A g of 0.5 gives 0.5 at a right angle but 0.25 at none, so points crowd towards the
        // start of the side as the angle closes.
        EXPECT_FLOAT_EQ(SEDA_Distort::SideShare(g, 0.0f), g * g);
        EXPECT_LE(SEDA_Distort::SideShare(g, kPi / 2.0f - 1e-4f), 1.0f);
    }
}

TEST_F(DistortionAnimationsTest, AnObtuseBottomCornerKeepsItsSideStraightAndEven)
{
    // The side runs from (100, 0) to (130, 50). Its five equal steps are 6 across and 10 up, so
    // row 5 lands on the corner.
    XmlDocument element("<DistortionAnim type='distort' px1='100' py1='0' px2='130' py2='50' px3='0' py3='50'/>");
    SEDA_Distort distort(fixture.grid, FPoint(), element.Root());
    distort.Update(0.1f);
    for (int r = 0; r < 6; ++r) {
        EXPECT_NEAR(fixture.Place(5, r).x, 100.0f + 6.0f * float(r), 1e-3f);
        EXPECT_NEAR(fixture.Place(5, r).y, 10.0f * float(r), 1e-3f);
    }
}

}  // namespace
