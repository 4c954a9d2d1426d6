// Sprites drawn on the GL device and read back.
#include "SpriteTestSupport.h"

#include "fixtures/RenderTestSupport.h"
#include "sprites/Sprite2D_Eff.h"
#include "sprites/SpriteLoader.h"

#include <gtest/gtest.h>

namespace {

using RenderTest::ColourNear;

class SpriteDrawTest : public RenderTest::DeviceTest {
protected:
    std::shared_ptr<Sprite2D> Load(const std::string& text)
    {
        // The parsed document stays in the fixture until the test ends, so the element handed to
        // the loader remains valid while its sprites are in use.
        documents.push_back(std::make_unique<SpriteTest::XmlDocument>(text));
        return loader.LoadSprite(documents.back()->Root());
    }

    SpriteLoader loader;
    std::vector<std::unique_ptr<SpriteTest::XmlDocument>> documents;
};

// Half-transparent red over black reads back as 0x80 for the plain sprite. An empty Effects
// element is enough to get the other kind, whose Draw sets alpha to 1 without an alpha effect, so
// its 0.5 is lost. The third pixel lies in the gap between the two pictures.
TEST_F(SpriteDrawTest, EffectsWithoutAnAlphaEffectDrawTheSpriteOpaque)
{
    const std::string red = SpriteTest::SolidPicture(100, 50, 0xFFFF0000);
    auto plain = Load("<Sprite name='plain' texture='" + red + "' x='100' y='100' alpha='0.5'/>");
    auto withEffects = Load("<Sprite name='effects' texture='" + red + "' x='300' y='100' alpha='0.5'><Effects/></Sprite>");
    ASSERT_EQ(withEffects->kind, DisplayObject2D::kSpriteWithEffects);

    BeginFrame();
    plain->Draw();
    withEffects->Draw();
    EndFrame();

    EXPECT_TRUE(ColourNear(Pixel(150, 125), 0x800000, 2));
    EXPECT_TRUE(ColourNear(Pixel(350, 125), 0xFF0000, 0));
    EXPECT_TRUE(ColourNear(Pixel(250, 125), 0x000000, 0));
}

TEST_F(SpriteDrawTest, ShiftingThePivotMovesThePictureTheOtherWay)
{
    auto sprite = Load("<Sprite name='moved' texture='" + SpriteTest::SolidPicture(20, 20, 0xFF00FF00) +
                       "' x='100' y='100'/>");
    // Shifts add up: 30 - 10 = 20 and -40 + 0 = -40. The picture is drawn at position minus pivot,
    // (100 - 20, 100 + 40).
    sprite->ShiftPivot(30.0f, -40.0f);
    sprite->ShiftPivot(-10.0f, 0.0f);
    EXPECT_FLOAT_EQ(sprite->pivot.x, 20.0f);
    EXPECT_FLOAT_EQ(sprite->pivot.y, -40.0f);
    BeginFrame();
    sprite->Draw();
    EndFrame();
    // The picture's corner is now at (80, 140).
    EXPECT_TRUE(ColourNear(Pixel(90, 150), 0x00FF00, 0));
    // This pixel was inside the picture's place before the shift, so it must now be empty.
    EXPECT_TRUE(ColourNear(Pixel(110, 110), 0x000000, 0));
}

TEST_F(SpriteDrawTest, ChildrenDrawInsideTheirParentsTransform)
{
    const std::string green = SpriteTest::SolidPicture(20, 20, 0xFF00FF00);
    const std::string blue = SpriteTest::SolidPicture(40, 40, 0xFF0000FF);
    auto tree = Load("<Sprite name='root' texture='" + blue + "' x='500' y='300' scale='2'>"
                     "<Sprite name='child' texture='" + green + "' x='40' y='40' align='center'/>"
                     "<Sprite name='level' texture='" + green + "' x='0' y='0' parent_scale='false'/></Sprite>");
    BeginFrame();
    tree->Draw();
    EndFrame();
    // The root covers (500, 300) to (580, 380); the child's centre sits on
    // its top-right corner, 40 x 40 after the scale; the unscaled child
    // covers (500, 300) to (520, 320).
    EXPECT_TRUE(ColourNear(Pixel(540, 340), 0x0000FF, 0));
    // The child is 40 pixels wide after the scale and covers (560, 360) to (600, 400); these two
    // pixels sit near its opposite corners. The second also lies on the root, so the child is
    // drawn over its parent.
    EXPECT_TRUE(ColourNear(Pixel(595, 395), 0x00FF00, 0));
    EXPECT_TRUE(ColourNear(Pixel(565, 365), 0x00FF00, 0));
    EXPECT_TRUE(ColourNear(Pixel(510, 310), 0x00FF00, 0));
    // With the parent's scale this child would reach (540, 340) and this pixel would be green.
    EXPECT_TRUE(ColourNear(Pixel(525, 325), 0x0000FF, 0));
}

}  // namespace
