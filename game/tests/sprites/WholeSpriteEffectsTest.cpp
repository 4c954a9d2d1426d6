// The circle, swing and wink effects, the mouse-driven motions and the
// alpha blinks.
#include "SpriteTestSupport.h"

#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "sprites/BlinkEffects.h"
#include "sprites/MouseMotionEffects.h"
#include "sprites/TurnAndWinkEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using SpriteTest::XmlDocument;

using math::kPi;
// One full turn in radians, the bound the circle's angle must stay below.
constexpr float kTwoPi = 2.0f * kPi;

TEST(CircleEffect, TurnsAtItsSpeedWithinOneTurn)
{
    XmlDocument element("<RotationAnim type='circle'/>");
    SERA_Circle circle(element.Root());
    // With no speed given, a step of 0.1 turns by 0.5, so the default is 5 radians per unit of
    // time. The loop then adds 37 units, about 185 radians or 29 turns, and so crosses the wrap
    // many times.
    circle.Update(0.1f);
    EXPECT_NEAR(circle.GetAngle(), 0.5f, 1e-5f);
    for (int i = 0; i < 1000; ++i) {
        circle.Update(0.037f);
        ASSERT_GE(circle.GetAngle(), 0.0f);
        ASSERT_LT(circle.GetAngle(), kTwoPi);
    }
}

TEST(CircleEffect, BackwardsItStartsAgainBeyondItsLimit)
{
    XmlDocument element("<RotationAnim type='circle' direction='false' angleLimit='90' speed='1'/>");
    SERA_Circle circle(element.Root());
    float lowest = 0.0f;
    // At speed 1 each step is 0.01 radian, so the 90 degree limit, about 1.571, is reached after
    // some 157 of the 300 steps.
    for (int i = 0; i < 300; ++i) {
        circle.Update(0.01f);
        lowest = std::min(lowest, circle.progress);
    }
    // The lowest value seen has to come within about one step of the limit without passing it. As
    // progress is read after Update, a step that goes too far must already be corrected inside
    // that Update.
    EXPECT_LT(lowest, -kPi / 2.0f + 0.011f);
    EXPECT_GE(lowest, -kPi / 2.0f);
    EXPECT_GT(circle.progress, -kPi / 2.0f);
}

TEST(SwingEffect, WithoutVelocityOrRoomItStays)
{
    // One swing has no velocity and the other has a limit of zero. Both must hold their starting
    // angle of 10 degrees, which is pi / 18.
    XmlDocument still("<RotationAnim type='swing' angle='0' angleStart='10'/>");
    SERA_Swing resting(still.Root());
    XmlDocument narrow("<RotationAnim type='swing' angleLimit='0' angleStart='10'/>");
    SERA_Swing held(narrow.Root());
    for (int i = 0; i < 50; ++i) {
        resting.Update(0.05f);
        held.Update(0.05f);
        EXPECT_NEAR(resting.GetAngle(), kPi / 18.0f, 1e-6f);
        EXPECT_NEAR(held.GetAngle(), kPi / 18.0f, 1e-6f);
    }
    XmlDocument moving("<RotationAnim type='swing'/>");
    SERA_Swing swing(moving.Root());
    swing.Update(0.1f);
    // The defaults give a first step of 0.1 times 25 degrees in radians times 0.7, about 0.0305.
    EXPECT_NEAR(swing.offsetAngle, 0.1f * (25.0f * kPi / 180.0f) * 0.7f, 1e-6f);
}

TEST(WinkEffect, ZeroDelaysCloseOnTheNextUpdate)
{
    XmlDocument element("<ScaleAnim type='wink' minDelay='0' maxDelay='0' minSpeed='10' maxSpeed='10'/>");
    SESA_Wink wink(element.Root());
    // The update that ends the wait changes just the state, so the scale is still 1. The next one
    // takes off 0.01 * 10 = 0.1.
    wink.Update(0.01f);
    EXPECT_EQ(wink.state, SESA_Wink::kClosing);
    EXPECT_FLOAT_EQ(wink.GetScale().y, 1.0f);
    wink.Update(0.01f);
    EXPECT_FLOAT_EQ(wink.GetScale().y, 0.9f);
    // Closing and opening at 0.1 a step take about ten updates each, so 40 is ample, and the bound
    // ends the loop if the wink never comes back.
    for (int i = 0; i < 40 && wink.state != SESA_Wink::kWaiting; ++i)
        wink.Update(0.01f);
    EXPECT_EQ(wink.state, SESA_Wink::kWaiting);
    // Compared exactly: the scale must be put back to 1 at the end of a wink, or rounding left
    // over from the steps would show here.
    EXPECT_EQ(wink.GetScale().y, 1.0f);
    wink.Update(0.01f);
    EXPECT_EQ(wink.state, SESA_Wink::kClosing);
}

TEST(WinkEffect, TheSpeedIsDrawnBeforeTheDelayAndDelaysCountUpdates)
{
    // Seeding twice with the same number replays the same random sequence. The test draws speed
    // first and delay second, so a constructor that drew them the other way round would get
    // different values.
    Core::SeedRand(5);
    const float speed = 10.0f + Core::RandUnit() * 10.0f;
    const float delay = 50.0f + Core::RandUnit() * 350.0f;
    Core::SeedRand(5);
    XmlDocument element("<ScaleAnim type='wink'/>");
    SESA_Wink wink(element.Root());
    EXPECT_FLOAT_EQ(wink.speed, speed);
    EXPECT_FLOAT_EQ(wink.delay, delay);
    // The wait is counted in updates: a delay of 120.3 would leave the first 121 waiting and start
    // the close on the 122nd. The steps of 10 and 0 show that elapsed time plays no part.
    const int updates = int(std::ceil(delay));
    for (int i = 0; i < updates; ++i)
        wink.Update(10.0f);  // the step's length does not count
    EXPECT_EQ(wink.state, SESA_Wink::kWaiting);
    wink.Update(0.0f);
    EXPECT_EQ(wink.state, SESA_Wink::kClosing);
}

TEST(WinkEffect, WithoutAClosedStateTheAlphaWinkNeverRestsShut)
{
    XmlDocument element("<AlphaScale type='wink' minDelay='0' maxDelay='2' hasClosed='false'/>");
    SEAS_Wink wink(element.Root());
    // A large counter is planted by hand, so that if hasClosed='false' were ignored the wink would
    // rest shut and fail the checks below.
    wink.closedCounter = 100.0f;
    int shutUpdates = 0;
    for (int i = 0; i < 2000; ++i) {
        wink.Update(0.02f);
        ASSERT_NE(wink.state, SEAS_Wink::kClosed);
        // Shut for the step that overshoots and the one that sets 0; a closed
        // state would add at least one more.
        shutUpdates = wink.value <= 0.0f ? shutUpdates + 1 : 0;
        ASSERT_LE(shutUpdates, 2);
    }
}

TEST(WinkEffect, TheAlphaTrailsTheScaleByOneUpdate)
{
    XmlDocument element("<AlphaScale type='wink' minDelay='0' maxDelay='0' minSpeed='10' maxSpeed='10'/>");
    SEAS_Wink wink(element.Root());
    wink.Update(0.01f);
    wink.Update(0.01f);
    // After the second update the scale is 0.9 but the alpha is still 1; the third brings the
    // alpha to 0.9. The alpha therefore shows the scale as it was one update earlier, and the
    // order of these two steps inside Update matters.
    EXPECT_FLOAT_EQ(wink.GetScale().y, 0.9f);
    EXPECT_FLOAT_EQ(wink.GetAlpha(), 1.0f);
    wink.Update(0.01f);
    EXPECT_FLOAT_EQ(wink.GetAlpha(), 0.9f);
}

TEST(WinkEffect, EverySixthWinkMayDrawALongClose)
{
    // A speed of 100 with steps of 0.05 moves 5 per update, far more than the whole range, so a
    // wink is over in a few updates and the loop sees very many of them.
    XmlDocument element("<AlphaScale type='wink' minDelay='1' maxDelay='1' minSpeed='100' maxSpeed='100'/>");
    SEAS_Wink wink(element.Root());
    int winks = 0;
    bool longClose = false;
    for (int i = 0; i < 20000 && !longClose; ++i) {
        const int before = wink.state;
        wink.Update(0.05f);
        // A wink counts as finished when the state goes from opening to waiting; the comparison
        // adds 1 in that case and 0 otherwise.
        winks += before == SEAS_Wink::kOpening && wink.state == SEAS_Wink::kWaiting;
        // Whether a long close is drawn is left to chance, so the loop runs until the first one
        // and then checks it: it falls on a multiple of six winks and lasts at least 2.
        if (wink.closedCounter > 0.0f) {
            longClose = true;
            EXPECT_EQ(winks % 6, 0) << winks;
            EXPECT_GE(wink.closedCounter, 2.0f);
            EXPECT_EQ(wink.winkCounter, SEAS_Wink::kWinksBeforeLongClose);
        }
    }
    EXPECT_TRUE(longClose);
}

TEST(MouseSwing, AStrokeAtTheCentreLineChangesTheVelocityByTenFifteenths)
{
    XmlDocument element("<RotationMouse type='swing'/>");
    // The sprite begins at (100, 100) and is 80 by 60, so its centre line is at x = 140 and its
    // top at y = 160. The first move sets the pointer's last place, and the stroke from 125 to 140
    // then ends on the centre line.
    SERM_Swing swing(FPoint(100.0f, 100.0f), IRect(0, 0, 80, 60), element.Root());
    swing.MouseMove(IPoint(125, 110));  // not over yet: no push
    EXPECT_EQ(swing.velocity, 0.0f);
    swing.OnMouseEnter();
    swing.MouseMove(IPoint(140, 110));
    EXPECT_FLOAT_EQ(swing.velocity, -10.0f / 15.0f);
    swing.MouseMove(IPoint(100, 110));  // 40 away from the centre line: no push
    EXPECT_FLOAT_EQ(swing.velocity, -10.0f / 15.0f);
    swing.MouseMove(IPoint(100, 170));  // above the sprite: no push
    EXPECT_FLOAT_EQ(swing.velocity, -10.0f / 15.0f);

    XmlDocument reversed("<RotationMouse type='swing' mouseReverse='true'/>");
    SERM_Swing back(FPoint(100.0f, 100.0f), IRect(0, 0, 80, 60), reversed.Root());
    back.MouseMove(IPoint(125, 110));
    back.OnMouseEnter();
    // The same stroke as above, with mouseReverse turning the sign of the push.
    back.MouseMove(IPoint(140, 110));
    EXPECT_FLOAT_EQ(back.velocity, 10.0f / 15.0f);
}

TEST(MouseSwing, NoForcePushesNothingAndTheSwingStaysNearItsLimit)
{
    XmlDocument element("<RotationMouse type='swing' force='0' angleLimit='30' angle='50'/>");
    SERM_Swing swing(FPoint(0.0f, 0.0f), IRect(0, 0, 80, 60), element.Root());
    swing.OnMouseEnter();
    // This move ends on the centre line, where a push would be felt, yet with a force of 0 the
    // velocity stays at the 50 read from the angle attribute.
    swing.MouseMove(IPoint(40, 10));
    EXPECT_FLOAT_EQ(swing.velocity, 50.0f);
    // The swing may pass its 30 degrees by 0.5, which equals one step at the starting velocity, 50
    // * 0.01.
    const float limit = 30.0f * kPi / 180.0f + 0.5f;
    for (int i = 0; i < 2000; ++i) {
        swing.Update(0.01f);
        ASSERT_LE(std::fabs(swing.swing), limit + 1e-6f);
        ASSERT_FALSE(std::isnan(swing.GetAngle()));
    }
}

TEST(MouseFollow, TheAngleFollowsThePointerExceptStraightInLine)
{
    SERM_Follow follow(FPoint(100.0f, 100.0f));
    follow.MouseMove(IPoint(0, 0));
    follow.Update(0.1f);
    // The pointer is 100 away on both axes, which gives 45 degrees.
    EXPECT_NEAR(follow.GetAngle(), kPi / 4.0f, 1e-5f);
    // With the pointer level with the origin or straight above it the angle keeps its last value,
    // here pi / 4 from the first move.
    follow.MouseMove(IPoint(50, 100));  // level with the origin
    follow.Update(0.1f);
    EXPECT_NEAR(follow.GetAngle(), kPi / 4.0f, 1e-5f);
    follow.MouseMove(IPoint(100, 300));  // straight above
    follow.Update(0.1f);
    EXPECT_NEAR(follow.GetAngle(), kPi / 4.0f, 1e-5f);
    follow.MouseMove(IPoint(20, 99));
    follow.Update(0.1f);
    // The pointer is 80 across and 1 down, a slope of 1 / 80, and for so small an angle the
    // arctangent is nearly the same number. The effect thus follows again after the two
    // exceptions.
    EXPECT_NEAR(follow.GetAngle(), 1.0f / 80.0f, 1e-3f);
}

TEST(Waves, APushOncePerEntryThenTheFloatBobs)
{
    XmlDocument element("<attributes type='Waves' startX='300' startY='200'/>");
    SEF_Waves waves(FPoint(), IRect(0, 0, 50, 50), element.Root());
    EXPECT_FLOAT_EQ(waves.GetOffset().x, 300.0f);
    waves.MouseMove(IPoint(10, 10));
    // The pointer rises by 8 between the two moves, and that difference becomes the upward
    // velocity at the first update after entry.
    waves.MouseMove(IPoint(12, 18));
    waves.OnMouseEnter();
    waves.Update(0.01f);
    EXPECT_FLOAT_EQ(waves.velocity.y, 8.0f);
    waves.MouseMove(IPoint(14, 26));
    waves.Update(0.01f);  // no second push while the pointer stays
    EXPECT_LT(waves.velocity.y, 8.0f);
    float highest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        waves.Update(0.01f);
        highest = std::max(highest, waves.GetOffset().y);
    }
    EXPECT_GT(highest, 200.5f);
    EXPECT_FLOAT_EQ(waves.GetOffset().x, 300.0f);
    EXPECT_NE(waves.GetAngle(), 0.0f);
    for (int i = 0; i < 5000; ++i)
        waves.Update(0.01f);
    // After the long run the float has to be back at its starting height, so the bobbing must die
    // out and not go on around 200.
    EXPECT_FLOAT_EQ(waves.GetOffset().y, 200.0f);
}

TEST(Blink, DefaultsReadOneThenZeroAtOneSecondThenOneAtTwo)
{
    XmlDocument element("<AlphaAnim type='blink'/>");
    SEAA_Blink blink(element.Root());
    EXPECT_EQ(blink.GetAlpha(), 0.0f);
    // Each update shows the alpha for the time before its own step, so entry i belongs to i * 0.25
    // s and nine entries reach 2 s.
    float alphas[9];
    for (float& alpha : alphas) {
        blink.Update(0.25f);
        alpha = blink.GetAlpha();
    }
    EXPECT_FLOAT_EQ(alphas[0], 1.0f);  // at 0 s
    EXPECT_NEAR(alphas[4], 0.0f, 1e-6f);  // at 1 s
    EXPECT_NEAR(alphas[8], 1.0f, 1e-6f);  // at 2 s
    EXPECT_GT(alphas[2], 0.0f);
    EXPECT_LT(alphas[2], 1.0f);
}

TEST(Blink, AHoverFadeLeftHalfWayReturnsFromWhereItWas)
{
    XmlDocument element("<AlphaMouse type='blink' startAlpha='0.2' endAlpha='1' duration='2'/>");
    SEAM_Blink fade(element.Root());
    fade.OnMouseEnter();
    fade.Update(0.5f);
    // The fade covers 0.8 in 2 s, or 0.4 a second, so half a second leads from 0.2 to 0.4. Going
    // back at the same rate, 0.25 s takes off 0.1.
    EXPECT_FLOAT_EQ(fade.GetAlpha(), 0.4f);
    fade.OnMouseOutside();
    fade.Update(0.25f);
    EXPECT_FLOAT_EQ(fade.GetAlpha(), 0.3f);
    fade.OnMouseOutside();  // already fading out: nothing new
    fade.Update(0.25f);
    EXPECT_FLOAT_EQ(fade.GetAlpha(), 0.2f);
    // A step far longer than what is left must stop at startAlpha and put the fade to rest.
    fade.Update(5.0f);
    EXPECT_FLOAT_EQ(fade.GetAlpha(), 0.2f);
    EXPECT_EQ(fade.mode, SEAM_Blink::kStill);
}

// With a duration of 0 there is no rate to work out, so a single update has to reach the end value
// exactly, both on entering and on leaving.
TEST(Blink, AHoverFadeWithoutDurationJumpsToItsEnd)
{
    XmlDocument element("<AlphaMouse type='blink' duration='0'/>");
    SEAM_Blink fade(element.Root());
    fade.OnMouseEnter();
    fade.Update(0.1f);
    EXPECT_EQ(fade.GetAlpha(), 1.0f);
    fade.OnMouseOutside();
    fade.Update(0.1f);
    EXPECT_EQ(fade.GetAlpha(), 0.0f);
}

}  // namespace
