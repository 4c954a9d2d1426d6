/*
 * Builds alpha, rotation, scale and path animations from small XML elements and steps them with
 * chosen time steps. Each loader returns an object whose Update adds time and whose getter gives
 * the value for the time reached, so a test can work out the expected number by hand. Attributes
 * left out fall back on defaults, and several tests rest on the default length of one second.
 */
#include "SpriteTestSupport.h"

#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "sprites/SimpleAnimations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using SpriteTest::XmlDocument;

using math::kPi;

TEST(SimpleAnimations, ADefaultAlphaAnimationFadesInOnceInASecond)
{
    XmlDocument element("<AlphaAnim type='alpha'/>");
    auto fade = LoadAlphaAnimation(element.Root());
    EXPECT_EQ(fade->GetAlpha(), 0.0f);
    fade->Update(0.5f);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.5f);
    fade->Update(0.5f);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 1.0f);
    for (int i = 0; i < 10; ++i)
        fade->Update(0.5f);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 1.0f);
}

// Without attributes the turn is linear, from 0 to a full circle in one second, so 0.25 s gives a
// quarter circle. The 5 s step goes far past the end and has to stop at 2 pi. The scale is still
// zero half-way, where the default alpha has already reached 0.5.
TEST(SimpleAnimations, DefaultRotationAndScale)
{
    XmlDocument rotation("<RotationAnim type='rotation'/>");
    auto turn = LoadRotationAnimation(rotation.Root());
    turn->Update(0.25f);
    EXPECT_NEAR(turn->GetAngle(), kPi / 2.0f, 1e-5f);
    turn->Update(5.0f);
    EXPECT_NEAR(turn->GetAngle(), 2.0f * kPi, 1e-5f);

    XmlDocument scale("<ScaleAnim type='scale'/>");
    auto grow = LoadScaleAnimation(scale.Root());
    grow->Update(0.5f);
    EXPECT_EQ(grow->GetScale().x, 0.0f);
    EXPECT_EQ(grow->GetScale().y, 0.0f);
}

// The attribute is in degrees and GetAngle in radians. 400 steps of 0.01 s cover two full swings
// there and back; one step moves about 0.016, so a sampled extreme can miss the turning point by
// that much, within the tolerance of 0.02.
TEST(SimpleAnimations, APingPongRotationSwingsBetweenItsAngles)
{
    XmlDocument element("<RotationAnim type='rotation' endAngle='90' loop='pingpong'/>");
    auto swing = LoadRotationAnimation(element.Root());
    float highest = 0.0f, lowest = 10.0f;
    for (int i = 0; i < 400; ++i) {
        swing->Update(0.01f);
        highest = std::max(highest, swing->GetAngle());
        lowest = std::min(lowest, swing->GetAngle());
    }
    EXPECT_NEAR(highest, kPi / 2.0f, 0.02f);
    EXPECT_NEAR(lowest, 0.0f, 0.02f);
}

TEST(SimpleAnimations, TheStartTimeEaseAndLoopAttributes)
{
    // The start time counts as time already run: IQuad of 0.5 is 0.25. On the way back the ease
    // starts afresh from the end value, 1 - 0.25 x 0.25 = 0.9375; running the same curve in
    // reverse would give 0.75 x 0.75 = 0.5625.
    XmlDocument halfway("<AlphaAnim initAlpha='0' endAlpha='1' time='0.5' ease='IQuad' loop='PingPong'/>");
    auto fade = LoadAlphaAnimation(halfway.Root());
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.25f);
    fade->Update(0.75f);  // 1.25: turned, a quarter of the eased way back
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.9375f);

    Core::SeedRand(11);
    const float expected = float(Core::Rand()) / 32768.0f * 4.0f;
    // Seeding again makes the loader draw the number just taken here, which holds while it takes
    // its start time from the first draw.
    Core::SeedRand(11);
    XmlDocument random("<AlphaAnim duration='4' time='rand'/>");
    auto drawn = LoadAlphaAnimation(random.Root());
    EXPECT_FLOAT_EQ(drawn->GetAlpha(), expected / 4.0f);

    // A start time that is no number counts as 0.
    XmlDocument nonsense("<AlphaAnim time='soon'/>");
    EXPECT_EQ(LoadAlphaAnimation(nonsense.Root())->GetAlpha(), 0.0f);
}

TEST(SimpleAnimations, LoopNamesMatchWithoutLetterCase)
{
    // Unknown and empty names fall back to 0, the same mode as "none".
    struct Case {
        const char* text;
        int mode;
    } cases[] = {{"none", 0}, {"Forward", 1}, {"PINGPONG", 2}, {"ping-pong", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseLoopMode(c.text), c.mode) << c.text;
}

TEST(SimpleAnimations, APathRunsItsSegmentsAndComesBackInPingPong)
{
    // Each segment starts where the one before ended: (0, 0) to (10, 0) to (10, 10) to (0, 10).
    // The last takes two seconds, the others one.
    XmlDocument element("<PositionAnim type='path' initX='0' initY='0' endX='10' endY='0' loop='pingpong'>"
                        "<key x='10' y='10'/><key x='0' y='10' duration='2'/><key y='4'/></PositionAnim>");
    auto path = LoadPathAnimation(element.Root());
    ASSERT_EQ(path->SegmentCount(), 3u);  // the key without "x" is left out
    auto at = [&](float dt) {
        path->Update(dt);
        return path->GetPosition();
    };
    EXPECT_FLOAT_EQ(at(0.5f).x, 5.0f);
    EXPECT_FLOAT_EQ(at(1.0f).y, 5.0f);  // half-way up the second segment
    FPoint third = at(1.5f);            // a quarter along the third
    EXPECT_FLOAT_EQ(third.x, 7.5f);
    EXPECT_FLOAT_EQ(third.y, 10.0f);
    at(1.5f);                  // the end of the third segment, still running
    FPoint turned = at(0.1f);  // past it: the path turns, at its last segment's start
    EXPECT_FLOAT_EQ(turned.x, 0.0f);
    EXPECT_FLOAT_EQ(turned.y, 10.0f);
    FPoint back = at(1.0f);  // the third segment backwards, in two seconds
    EXPECT_FLOAT_EQ(back.x, 5.0f);
    EXPECT_FLOAT_EQ(back.y, 10.0f);
    at(1.0f);
    // The 0.1 s past the turn-over is dropped; if it were carried on, the next half second would
    // end at y = 4 instead of 5.
    at(0.1f);  // then the second one backwards
    FPoint down = at(0.5f);
    EXPECT_FLOAT_EQ(down.x, 10.0f);
    EXPECT_FLOAT_EQ(down.y, 5.0f);
}

TEST(SimpleAnimations, AForwardPathStartsOverAndANoneOneStays)
{
    XmlDocument forward("<PositionAnim initX='0' endX='10' loop='forward'><key x='10' y='10'/></PositionAnim>");
    auto again = LoadPathAnimation(forward.Root());
    again->Update(2.0f);
    // Restarting drops this step too: with it kept, x would be 5.1 after the next half second,
    // outside the tolerance.
    again->Update(0.01f);  // the group ended: restarted
    again->Update(0.5f);
    EXPECT_NEAR(again->GetPosition().x, 5.0f, 0.01f);
    EXPECT_NEAR(again->GetPosition().y, 0.0f, 0.01f);

    XmlDocument once("<PositionAnim initX='0' endX='10'><key x='10' y='10'/></PositionAnim>");
    auto stays = LoadPathAnimation(once.Root());
    for (int i = 0; i < 10; ++i)
        stays->Update(1.0f);
    EXPECT_FLOAT_EQ(stays->GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(stays->GetPosition().y, 10.0f);
}

}  // namespace
