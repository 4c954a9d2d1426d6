#include "widgets/Bubble2D.h"

#include "BubbleTestSupport.h"

#include "core/math/Random.h"
#include "fixtures/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The shape curves' second key is reached when ease(p, 0, 1) = 1 - (1 - p)^2
// equals its place among the keys: the time that takes at 0.5 a second.
float SecondsToShapeParameter(float s)
{
    return (1.0f - std::sqrt(1.0f - s)) / 0.5f;
}

class BubbleShapeTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        BubbleTest::DeclareBubblePictures();
        Core::SeedRand(11);
    }
    void TearDown() override
    {
        BubbleTest::ReleaseBubblePictures();
        RenderTest::DeviceTest::TearDown();
    }

    static Bubble2D::Record Record(int size, int type)
    {
        Bubble2D::Record record;
        record.size = size;
        record.type = type;
        record.position = FPoint(300.0f, 300.0f);
        return record;
    }
    static void ExpectRestShape(const Bubble& bubble, float tolerance)
    {
        const int n = bubble.GetRimCount();
        for (int i = 0; i < Bubble::kControls; ++i) {
            EXPECT_NEAR(bubble.GetRimOffset(i * n / 8).x, bubble.GetRestShape(i).x, tolerance) << i;
            EXPECT_NEAR(bubble.GetRimOffset(i * n / 8).y, bubble.GetRestShape(i).y, tolerance) << i;
        }
    }
};

TEST_F(BubbleShapeTest, AroundAnItemItIsOpaqueAfterASixteenthInItsRestShape)
{
    Bubble2D bubble(Record(0, 3));
    bubble.Update(1.0f / 32.0f);
    EXPECT_FLOAT_EQ(bubble.GetAppear(), 0.5f);
    ExpectRestShape(bubble, 1e-5f);
    EXPECT_FLOAT_EQ(bubble.GetRestShape(2).y, -0.05f);
    bubble.Update(1.0f / 32.0f);
    EXPECT_FLOAT_EQ(bubble.GetAppear(), 1.0f);
    EXPECT_EQ(bubble.GetRimCount(), 32);

    Bubble2D plain(Record(3, 0));
    plain.Update(1.0f / 16.0f);
    EXPECT_FLOAT_EQ(plain.GetAppear(), 0.5f);  // the others take an eighth
    EXPECT_EQ(plain.GetRimCount(), 8);
}

// The rim starts one unit below its place, overshoots its rest place by a
// quarter unit and swings back, resting after two seconds.
TEST_F(BubbleShapeTest, ARisingBubbleSettlesIntoItsRestShapeWithinTwoSeconds)
{
    Bubble2D bubble(Record(1, 0));
    bubble.Update(0.0f);
    EXPECT_NEAR(bubble.GetCentreOffset().y, -1.0f, 1e-5f);
    EXPECT_NEAR(bubble.GetRimOffset(2 * 16 / 8).y, 0.2f - 1.0f, 1e-5f);  // control 2 stretched up by 0.2
    bubble.Update(SecondsToShapeParameter(0.2f));
    EXPECT_NEAR(bubble.GetCentreOffset().y, 0.25f, 2e-3f);
    const FPoint rest = bubble.GetRestShape(2);
    EXPECT_NEAR(bubble.GetRimOffset(4).y, rest.y + 0.25f, 2e-3f);
    bubble.Update(2.0f);
    ExpectRestShape(bubble, 1e-5f);
    EXPECT_NEAR(bubble.GetCentreOffset().y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(bubble.GetShapeProgress(), 1.0f);
}

TEST_F(BubbleShapeTest, StatesChangeOnlyForwardAndOnce)
{
    Bubble2D bubble(Record(2, 2));
    EXPECT_EQ(bubble.GetState(), 1);
    EXPECT_FALSE(bubble.SetState(1));
    EXPECT_FALSE(bubble.SetState(0));
    EXPECT_TRUE(bubble.SetState(2));
    EXPECT_FALSE(bubble.SetState(1));
    EXPECT_EQ(bubble.GetState(), 2);
}

// A push from the left dents the left of the rim inwards and restarts the
// shape animation, which settles back into the rest shape.
TEST_F(BubbleShapeTest, APokeDentsTheSideOfThePusherAndSettlesAgain)
{
    Bubble2D bubble(Record(0, 0));
    bubble.Update(2.0f);
    const FPoint left = bubble.GetRimOffset(16);
    bubble.Poke(FPoint(40.0f, 0.0f));
    EXPECT_FLOAT_EQ(bubble.GetShapeProgress(), 0.0f);
    bubble.Update(SecondsToShapeParameter(1.0f / 6.0f));
    EXPECT_GT(bubble.GetRimOffset(16).x, left.x + 0.3f);
    bubble.Update(2.0f);
    ExpectRestShape(bubble, 1e-5f);
    // From 100 pixels on nothing happens.
    bubble.Poke(FPoint(0.0f, 100.0f));
    EXPECT_FLOAT_EQ(bubble.GetShapeProgress(), 1.0f);
}

// The highlight faces the light point (0, 600); a tilt change of up to
// 3 dt is ignored.
TEST_F(BubbleShapeTest, TheHighlightTurnsOnlyPastThreeTimesTheStep)
{
    Bubble2D::Record record = Record(3, 0);
    record.position = FPoint(600.0f, 560.0f);
    Bubble2D bubble(record);
    const float tilt = bubble.GetTilt();
    ASSERT_GT(std::fabs(tilt), 0.1f);
    bubble.Update(std::fabs(tilt) / 3.0f + 0.01f);
    EXPECT_FLOAT_EQ(bubble.GetDrawUV(0).x, bubble.GetRimUV(0).x);
    bubble.Update(0.001f);
    const FPoint turned = FPoint(0.5f, 0.5f) + (bubble.GetRimUV(0) - FPoint(0.5f, 0.5f)).Rotated(-bubble.GetTilt());
    EXPECT_NEAR(bubble.GetDrawUV(0).x, turned.x, 1e-5f);
    EXPECT_NEAR(bubble.GetDrawUV(0).y, turned.y, 1e-5f);
}

TEST_F(BubbleShapeTest, AnUnknownTextureVariantDrawsNothing)
{
    Bubble2D::Record record = Record(0, 0);
    record.textureType = 3;
    Bubble2D bubble(record);
    EXPECT_EQ(bubble.GetTexture(), nullptr);
    bubble.Update(0.5f);
    BeginFrame();
    bubble.Draw();
    EndFrame();
    const FPoint centre = bubble.GetCentre();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(int(centre.x), int(centre.y)), 0x000000, 2));
}

}  // namespace
