/*
 * Checks a rising bubble from its record to its pixels: how construction turns the record and the
 * random draws into size, place and acceleration, how Update() moves and sways it, how RepelFrom()
 * pushes it and how it is drawn. Reset() is held against construction from the same record. The
 * random generator is shared, so a test that predicts or compares draws seeds it immediately
 * beforehand. The choice between two weights is tested here as well.
 */
#include "widgets/Bubble2D.h"

#include "BubbleTestSupport.h"
#include "WidgetTestSupport.h"

#include "core/math/Random.h"
#include "core/math/RandomChoice.h"
#include "fixtures/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using RenderTest::ColourNear;

// The pictures are declared once the device is up and released before it goes down, so they never
// outlast the device they belong to.
class Bubble2DTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        BubbleTest::DeclareBubblePictures();
    }
    void TearDown() override
    {
        BubbleTest::ReleaseBubblePictures();
        RenderTest::DeviceTest::TearDown();
    }

    // Size 3 is the smallest picture class, "BubbleLittle". The record's other fields keep their
    // defaults, and a test changes just those it is about.
    static Bubble2D::Record Little(const FPoint& position)
    {
        Bubble2D::Record record;
        record.size = 3;
        record.position = position;
        return record;
    }
};

TEST_F(Bubble2DTest, PicturesFollowSizeClassAndVariant)
{
    EXPECT_EQ(Bubble2D::TextureName(0, 0), "BubbleBig");
    EXPECT_EQ(Bubble2D::TextureName(1, 1), "BubbleAverageBright");
    EXPECT_EQ(Bubble2D::TextureName(2, 2), "BubbleSmallAlpha");
    EXPECT_EQ(Bubble2D::TextureName(3, 0), "BubbleLittle");
    // Variants run from 0 to 2 and size classes from 0 to 3. A number beyond either range gives an
    // empty name instead of a neighbour's picture.
    EXPECT_EQ(Bubble2D::TextureName(3, 3), "");
    EXPECT_EQ(Bubble2D::TextureName(4, 0), "");
}

// The random draws come in the order scale, acceleration, sway amplitude,
// sway speed, sway phase; the bubble starts 1.5 picture widths above the
// given point and a little bubble accelerates 1.8 times as fast.
TEST_F(Bubble2DTest, ConstructionDrawsItsRandomValuesInOrderAndLiftsTheStart)
{
    // Seeding with 7, taking two values and seeding with 7 again lets the test know in advance
    // what the constructor will draw: r0 for the scale and r1 for the acceleration.
    Core::SeedRand(7);
    const float r0 = Core::RandUnit(), r1 = Core::RandUnit();
    Core::SeedRand(7);
    Bubble2D::Record record = Little(FPoint(100.0f, 18.0f));
    record.sizeMultiplier = 2.0f;
    Bubble2D bubble(record);
    EXPECT_FLOAT_EQ(bubble.GetScale(), (0.5f + r0) * 2.0f);
    EXPECT_FLOAT_EQ(bubble.GetAcceleration().y, (30.0f + r1 * 50.0f) * 1.8f);
    EXPECT_FLOAT_EQ(bubble.GetTextureWidth(), 8.0f);
    EXPECT_FLOAT_EQ(bubble.GetPosition().x, 100.0f);
    // The little picture is 8 wide, so the lift is 1.5 times 8, or 12, and the start moves from 18
    // to 30. The random scale has no part in the lift.
    EXPECT_FLOAT_EQ(bubble.GetPosition().y, 18.0f + 12.0f);
    // The bottom point: the centre less half the scaled size.
    EXPECT_FLOAT_EQ(bubble.GetBottomPos().y, 30.0f - 4.0f * bubble.GetScale());

    Bubble2D::Record big = Little(FPoint());
    // The big bubble draws the same r1, but without the factor 1.8.
    big.size = 0;
    Core::SeedRand(7);
    Bubble2D bigBubble(big);
    EXPECT_FLOAT_EQ(bigBubble.GetAcceleration().y, 30.0f + r1 * 50.0f);
}

TEST_F(Bubble2DTest, ItRisesFasterAndFasterAndSwaysOnlyWhenAsked)
{
    Bubble2D::Record record = Little(FPoint(200.0f, 100.0f));
    Bubble2D still(record);
    record.swayMode = 1;
    Bubble2D swaying(record);
    float lastY = still.GetPosition().y, lastStep = 0.0f;
    bool swayed = false;
    for (int i = 0; i < 60; ++i) {
        still.Update(1.0f / 30.0f);
        swaying.Update(1.0f / 30.0f);
        const float step = still.GetPosition().y - lastY;
        // Each step has to be longer than the last, which constant speed would not satisfy.
        EXPECT_GT(step, lastStep);
        lastStep = step;
        lastY = still.GetPosition().y;
        EXPECT_FLOAT_EQ(still.GetCentre().x, 200.0f);
        swayed = swayed || std::fabs(swaying.GetCentre().x - 200.0f) > 1.0f;
        // The sway has to pass 1 pixel at some time, so that it is visible, and may never exceed
        // 40 to either side.
        EXPECT_LE(std::fabs(swaying.GetCentre().x - 200.0f), 40.0f);
    }
    EXPECT_TRUE(swayed);
}

// The expected values fit a factor g of 100 divided by the distance, less 1, which reaches 0 at
// 100 pixels. The push is g times the distance, and three times that sideways. Pushes add to the
// velocity, and no Update() runs in between, so the centre stays valid throughout.
TEST_F(Bubble2DTest, RepelFromPushesHarderWhenNearerAndNotFromAfar)
{
    Bubble2D bubble(Little(FPoint(300.0f, 300.0f)));
    const FPoint centre = bubble.GetCentre();
    // On the centre: the push is proportional to the distance, so nothing.
    bubble.RepelFrom(centre);
    EXPECT_FLOAT_EQ(bubble.GetVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(bubble.GetVelocity().y, 0.0f);
    // 100 pixels and more away: nothing.
    bubble.RepelFrom(centre - FPoint(100.0f, 0.0f));
    EXPECT_FLOAT_EQ(bubble.GetVelocity().x, 0.0f);
    // 50 to the left: g = 1, three times as strong sideways.
    bubble.RepelFrom(centre - FPoint(50.0f, 0.0f));
    // At 50 pixels g is 1, which gives 1 times 50 times 3, or 150.
    EXPECT_FLOAT_EQ(bubble.GetVelocity().x, 150.0f);
    // 25 below: g = 3.
    bubble.RepelFrom(centre - FPoint(0.0f, 25.0f));
    // At 25 pixels g is 3, and 3 times 25 gives 75 without the sideways factor. The 150 from the
    // push before stays as it was.
    EXPECT_FLOAT_EQ(bubble.GetVelocity().y, 75.0f);
    EXPECT_FLOAT_EQ(bubble.GetVelocity().x, 150.0f);
}

TEST_F(Bubble2DTest, ItIsDrawnAdditivelyAboutItsCentreAndFadesIn)
{
    Bubble2D::Record record = Little(FPoint(400.0f, 300.0f));
    record.sizeMultiplier = 4.0f;  // 16 to 48 px across
    Bubble2D bubble(record);
    BeginFrame();
    bubble.Draw();  // not faded in yet
    EndFrame();
    const FPoint centre = bubble.GetCentre();
    EXPECT_TRUE(ColourNear(Pixel(int(centre.x), int(centre.y)), 0x000000, 2));
    // The update lets the bubble fade in but also moves it, so the centre is read again before the
    // pixel is checked.
    bubble.Update(0.2f);
    BeginFrame();
    bubble.Draw();
    EndFrame();
    const FPoint moved = bubble.GetCentre();
    EXPECT_TRUE(ColourNear(Pixel(int(moved.x), int(moved.y)), 0xFFFFFF, 4));
    // The bubble is at most 48 pixels across, so 30 pixels from the centre is outside it at any
    // scale drawn.
    EXPECT_TRUE(ColourNear(Pixel(int(moved.x) + 30, int(moved.y)), 0x000000, 2));
    // Drawing has to put the blend mode back to 0, or whatever is drawn next would inherit the
    // bubble's blending.
    EXPECT_EQ(Render::device->GetBlendMode(), 0);
}

TEST(RandomChoice, WeightsDecideTheIndex)
{
    Core::SeedRand(3);
    int ones = 0;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(WeightedRandomIndex2(1.0f, 0.0f), 0);
        EXPECT_EQ(WeightedRandomIndex2(0.0f, 1.0f), 1);
        ones += WeightedRandomIndex2(0.5f, 0.5f);
    }
    // About 1000 of the 2000 even draws should give index 1. The margin of 150 is more than six
    // standard deviations, each about 22.
    EXPECT_GT(ones, 850);
    EXPECT_LT(ones, 1150);
    EXPECT_EQ(WeightedRandomIndex2(0.0f, 0.0f), 1);  // no share holds: the last index
}

// A bubble used before and reset is the bubble the record would construct:
// the same random draws, place, motion and shape, now and as it moves on.
TEST_F(Bubble2DTest, AResetBubbleIsTheBubbleItsRecordConstructs)
{
    Bubble2D::Record record = Little(FPoint(40.0f, 5.0f));
    record.swayMode = 1;
    record.type = 2;
    record.textureType = 1;
    Core::SeedRand(11);
    Bubble2D fresh(record);

    // The used bubble differs from the record in size, type and place, and is then aged, pushed
    // and made fainter. Anything that Reset() forgot to set again would show as a difference.
    Bubble2D::Record other = Little(FPoint(300.0f, 200.0f));
    other.size = 0;
    other.type = 1;
    Bubble2D used(other);
    for (int frame = 0; frame < 30; ++frame)
        used.Update(1.0f / 60.0f);
    used.RepelFrom(FPoint(310.0f, 210.0f));
    used.SetAlpha(0.3f);
    // Building and moving the other bubble may have used up random values, so the generator is
    // seeded again right before the reset.
    Core::SeedRand(11);
    used.Reset(record);

    for (int frame = 0; frame < 20; ++frame) {
        // The first pass compares the bubbles straight after the reset, before either has moved.
        // The count is asserted because the inner loop uses the fresh bubble's count to index
        // both.
        ASSERT_EQ(used.GetRimCount(), fresh.GetRimCount());
        EXPECT_EQ(used.GetTexture(), fresh.GetTexture());
        EXPECT_FLOAT_EQ(used.GetScale(), fresh.GetScale());
        EXPECT_FLOAT_EQ(used.GetAppear(), fresh.GetAppear());
        EXPECT_TRUE(WidgetTest::SamePoint(used.GetCentre(), fresh.GetCentre())) << frame;
        EXPECT_TRUE(WidgetTest::SamePoint(used.GetVelocity(), fresh.GetVelocity()));
        EXPECT_TRUE(WidgetTest::SamePoint(used.GetCentreOffset(), fresh.GetCentreOffset()));
        for (int k = 0; k < fresh.GetRimCount(); ++k) {
            EXPECT_TRUE(WidgetTest::SamePoint(used.GetRimOffset(k), fresh.GetRimOffset(k))) << frame << " " << k;
            EXPECT_TRUE(WidgetTest::SamePoint(used.GetDrawUV(k), fresh.GetDrawUV(k))) << frame << " " << k;
        }
        used.Update(1.0f / 60.0f);
        fresh.Update(1.0f / 60.0f);
    }
}

}  // namespace
