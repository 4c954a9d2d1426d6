/*
 * Checks how a tank bubble moves, finishes, reacts to clicks and draws, and that the data file
 * declares the plain bubble textures. The device tests build a bubble from a small record, step it
 * by hand with Update and compare its position, velocity or projected screen point with worked
 * values. They share a fixture that declares the bubble pictures and seeds the random generator
 * before each test. The data test stands apart: it needs no device and reads only the XML.
 */
#include "fish/Bubble3D.h"

#include "../widgets/BubbleTestSupport.h"

#include "aquarium/ThreeD.h"
#include "core/Xml.h"
#include "core/math/Random.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/ResourceFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class Bubble3DTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        BubbleTest::DeclareBubblePictures();
        // A fixed seed gives each test the same random sequence, so a failure can be repeated.
        Core::SeedRand(5);
    }
    void TearDown() override
    {
        // The pictures go before the device does, the reverse of the order in SetUp.
        BubbleTest::ReleaseBubblePictures();
        RenderTest::DeviceTest::TearDown();
    }
    static Bubble3D::Record Record(int size, int type, const math::Vector3& pos)
    {
        Bubble3D::Record record;
        record.size = size;
        record.type = type;
        record.pos = pos;
        return record;
    }
    // Adds half the scaled texture width to the centre in tank space and projects the result.
    // Screen y grows upwards here, so a larger value is higher.
    static float TopOnScreen(Bubble3D& bubble)
    {
        const math::Vector3 top =
            bubble.GetPosition() + math::Vector3(0.0f, bubble.GetTextureWidth() * 0.5f * bubble.GetScale(), 0.0f);
        return TankView().Get2DScreenPosFrom3DSpacePos(top).y;
    }
};

TEST_F(Bubble3DTest, AroundAnItemItStaysWhereItsOwnerPutsIt)
{
    // With type 3 the velocity of 50 must have no effect: ten steps of 0.1 s would otherwise raise
    // the bubble to 250.
    Bubble3D::Record record = Record(0, 3, math::Vector3(300.0f, 200.0f, -100.0f));
    record.v = math::Vector3(0.0f, 50.0f, 0.0f);
    Bubble3D bubble(record);
    EXPECT_EQ(bubble.GetName(), "bubble");
    for (int i = 0; i < 10; ++i)
        bubble.Update(0.1f);
    EXPECT_FLOAT_EQ(bubble.GetPosition().y, 200.0f);  // not lifted, not moved
    bubble.SetCenterPos(math::Vector3(10.0f, 20.0f, 30.0f));
    EXPECT_FLOAT_EQ(bubble.GetPosition().x, 10.0f);
    EXPECT_FALSE(bubble.IsFinished());
}

TEST_F(Bubble3DTest, LittleBubblesRiseFasterWithSmallerShadows)
{
    Bubble3D big(Record(0, 0, math::Vector3()));
    Bubble3D little(Record(3, 0, math::Vector3()));
    EXPECT_FLOAT_EQ(little.GetAcceleration().y, 1.8f * big.GetAcceleration().y);
    EXPECT_FLOAT_EQ(little.GetShadowScale(), big.GetShadowScale() / 8.0f);
    EXPECT_FLOAT_EQ(big.GetPosition().y, 1.5f * 32.0f);  // lifted by 1.5 picture widths
}

// With no extra height it finishes in the step its top passes the top of the screen.
TEST_F(Bubble3DTest, ItFinishesAsItsTopLeavesTheScreen)
{
    Bubble3D bubble(Record(1, 0, math::Vector3(512.0f, 500.0f, 0.0f)));
    int steps = 0;
    // The cap of 200 steps, or 10 s, turns a bubble that never finishes into a failed assertion
    // instead of an endless loop.
    while (!bubble.IsFinished() && steps < 200) {
        bubble.Update(0.05f);
        ++steps;
        // Compared in each step, so finishing too early fails as well as finishing too late.
        EXPECT_EQ(bubble.IsFinished(), TopOnScreen(bubble) > 768.0f) << steps;
    }
    ASSERT_TRUE(bubble.IsFinished());
    // A finished bubble refuses a new state.
    EXPECT_FALSE(bubble.SetState(1));
}

TEST_F(Bubble3DTest, AClickPushesItButIsNeverTaken)
{
    Bubble3D bubble(Record(0, 0, math::Vector3(400.0f, 300.0f, 0.0f)));
    bubble.Update(0.0f);
    const FPoint centre = TankView().Get2DScreenPosFrom3DSpacePos(bubble.GetPosition());
    const math::Vector3 before = bubble.GetVelocity();
    EXPECT_FALSE(bubble.MouseDown(IPoint(-1000, -1000)));
    EXPECT_FALSE(bubble.IsPushed());
    // The click lands 50 to 51 pixels left of the centre, because int() drops the fraction. With a
    // length near 50, g is about 100 / 50 - 1 = 1, so x gains roughly 7 * 50 = 350 while y gains
    // less than about 1.
    EXPECT_FALSE(bubble.MouseDown(IPoint(int(centre.x) - 50, int(centre.y))));
    EXPECT_TRUE(bubble.IsPushed());
    const float dx = centre.x - float(int(centre.x) - 50), dy = centre.y - float(int(centre.y));
    const float length = std::sqrt(dx * dx + dy * dy), g = 100.0f / length - 1.0f;
    EXPECT_NEAR(bubble.GetVelocity().x - before.x, 7.0f * g * dx, 1e-2f);
    EXPECT_NEAR(bubble.GetVelocity().y - before.y, g * dy, 1e-2f);
}

TEST_F(Bubble3DTest, ItDrawsInTheTankProjection)
{
    Bubble3D::Record record = Record(0, 3, math::Vector3(512.0f, 300.0f, 0.0f));
    record.sizeMultiplier = 3.0f;
    Bubble3D bubble(record);
    bubble.Update(0.1f);
    BeginFrame();
    TankView().PushProjection();
    bubble.Draw();
    TankView().PopProjection();
    EndFrame();
    const FPoint centre = TankView().Get2DScreenPosFrom3DSpacePos(bubble.GetPosition());
    EXPECT_GT(Pixel(int(centre.x), int(centre.y)) & 0xFF, 0x80u);
}

// The game loads the tank's pictures from the "Tank" group of
// data/Resources.xml: every class's plain look must be declared there.
TEST(Bubble3DData, TheTankDeclaresThePlainLookOfEveryClass)
{
    Xml::TiXmlDocument document;
    // Must stop the test on failure, since the root element is dereferenced next.
    ASSERT_TRUE(document.LoadFile(SourceDataFolder() + "Resources.xml"));
    std::set<std::string> tankTextures;
    for (const Xml::TiXmlElement* group = document.RootElement()->FirstChildElement("Textures"); group;
         group = group->NextSiblingElement("Textures"))
        if (group->Attribute("group") && std::string(group->Attribute("group")) == "Tank")
            for (const Xml::TiXmlElement* texture = group->FirstChildElement("texture"); texture;
                 texture = texture->NextSiblingElement("texture"))
                tankTextures.insert(texture->Attribute("id"));
    // A set holds an id once, so a count of 1 proves presence but would not reveal a texture
    // declared twice.
    for (int size = 0; size < 4; ++size)
        EXPECT_EQ(tankTextures.count(Bubble::TextureName(size, 0)), 1u) << Bubble::TextureName(size, 0);
}

}  // namespace
