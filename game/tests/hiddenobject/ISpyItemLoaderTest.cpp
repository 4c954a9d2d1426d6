/*
 * Checks which display tree the item loader builds from a Sprite element, depending on the type in
 * its attributes: the bare sprite, a swing's chain of nodes, a group of light rays or a sprite
 * with an overlay child. Read wraps the given attributes around a 40 by 20 picture placed at (100,
 * 50), and the expected positions and pivots follow from those numbers. The parsed document stays
 * in the fixture after a read, so a test can look at its attributes afterwards.
 */
#include "hiddenobject/ISpyItemLoader.h"

#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDeviceScope.h"
#include "fixtures/XmlTestDocument.h"
#include "sprites/Sprite2D.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <string>

namespace {

class ItemLoaderTest : public ::testing::Test {
protected:
    ItemLoaderTest()
    {
        // Four bytes a pixel, 3200 in all and each 0xFF, which makes the picture opaque white.
        std::vector<std::uint8_t> pixels(40 * 20 * 4, 0xFF);
        PictureWriters::WritePng(picture, 40, 20, PNG_COLOR_TYPE_RGBA, 8, pixels);
    }

    std::shared_ptr<DisplayObject2D> Read(const std::string& nameAttribute, const std::string& attributes)
    {
        // The arguments are pasted into the markup as they are, so they must be well-formed
        // attributes in single quotes. Assigning the new document destroys the one of the previous
        // read together with its nodes.
        document = std::make_unique<XmlTestDocument>("<Sprite " + nameAttribute + " texture='" + picture +
                                                     "' x='100' y='50'><attributes " + attributes + "/></Sprite>");
        return loader.ReadSprite(*document->Root());
    }
    // Needs a Read before it, since it walks the document that Read keeps. Each pair is followed
    // by a blank, so an expected text has to end with one too.
    std::string Attributes() const
    {
        std::string text;
        for (auto* a = document->Root()->first_node("attributes")->first_attribute(); a; a = a->next_attribute())
            text += std::string(a->name()) + "='" + a->value() + "' ";
        return text;
    }

    RecordingDeviceScope recording;
    // Members are made in this order: the folder must exist before the picture's path is taken
    // from it, and the constructor body then writes the file there.
    TestSupport::TempDir folder;
    std::string picture = folder.File("loader-picture.png");
    ISpyItemLoader loader;
    std::unique_ptr<XmlTestDocument> document;
};

TEST_F(ItemLoaderTest, WithoutATypeThePlainSpriteComesBack)
{
    // An offset and a count without a type change nothing: no extra node appears and the position
    // stays as loaded.
    auto sprite = Read("name='lamp'", "off_x='4' count='3'");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "lamp");
    EXPECT_TRUE(sprite->children.empty());
    EXPECT_FLOAT_EQ(sprite->position.x, 100.0f);
}

// A named item turns about off from its centre; scenery ("-") stays where
// it was loaded and turns about off from its corner.
TEST_F(ItemLoaderTest, SwingTreesOfItemsAndScenery)
{
    // For the item, half the picture is (20, 10), so the child sits at (-20 - 6, -10 + 2) = (-26,
    // -8). Adding the dummy's (6, -2) gives (-20, -10), which centres the picture on the parent's
    // origin. For scenery the child's (-6, 2) cancels the dummy's offset, so the corner stays at
    // the parent's (100, 50).
    const struct {
        const char* name;
        FPoint parent, child;
    } cases[] = {{"name='lamp'", FPoint(0.0f, 0.0f), FPoint(-20.0f - 6.0f, -10.0f + 2.0f)},
                 {"name='-'", FPoint(100.0f, 50.0f), FPoint(-6.0f, 2.0f)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = Read(c.name, "type='Swing' off_x='6' off_y='-2'");
        ASSERT_TRUE(parent);
        EXPECT_EQ(parent->name, "SwingParent");
        EXPECT_FLOAT_EQ(parent->position.x, c.parent.x);
        EXPECT_FLOAT_EQ(parent->position.y, c.parent.y);
        ASSERT_EQ(parent->children.size(), 1u);
        auto dummy = parent->children[0];
        EXPECT_EQ(dummy->name, "SwingDummy");
        EXPECT_FLOAT_EQ(dummy->position.x, 6.0f);
        EXPECT_FLOAT_EQ(dummy->position.y, -2.0f);
        ASSERT_EQ(dummy->children.size(), 1u);
        auto child = std::static_pointer_cast<Sprite2D>(dummy->children[0]);
        EXPECT_FLOAT_EQ(child->position.x, c.child.x);
        EXPECT_FLOAT_EQ(child->position.y, c.child.y);
        EXPECT_TRUE(child->rotateParent);
    }
}

TEST_F(ItemLoaderTest, TheAttributesAreTheSameAfterReading)
{
    for (const char* name : {"name='lamp'", "name='-'"}) {
        for (const char* type : {"type='Waves' off_x='1'", "type='EffectCaustics'", "type='LightRays' count='2'"}) {
            SCOPED_TRACE(std::string(name) + " " + type);
            // ReadSprite is given the live node of the document, so a value it changed and did not
            // put back would show in the comparison below.
            ASSERT_TRUE(Read(name, type));
            EXPECT_EQ(Attributes(), std::string(type) + " ");
        }
    }
}

TEST_F(ItemLoaderTest, LightRaysHoldOneCopyOfTheSpritePerRay)
{
    auto rays = Read("name='ray'", "type='LightRays' count='3'");
    ASSERT_TRUE(rays);
    EXPECT_EQ(rays->name, "LightRays");
    ASSERT_EQ(rays->children.size(), 3u);
    for (const auto& ray : rays->children) {
        EXPECT_EQ(ray->name, "LightRayDummy");
        ASSERT_EQ(ray->children.size(), 1u);
        auto copy = std::static_pointer_cast<Sprite2D>(ray->children[0]);
        EXPECT_FLOAT_EQ(copy->pivot.x, 20.0f);  // the top centre
        EXPECT_FLOAT_EQ(copy->pivot.y, 0.0f);
    }
    // Compared by address: rays that shared one sprite would look the same in the loop above.
    EXPECT_NE(rays->children[0]->children[0], rays->children[1]->children[0]);
    // A count of zero still gives a group node, just without rays; a null result would crash here.
    EXPECT_TRUE(Read("name='ray'", "type='LightRays' count='0'")->children.empty());
}

TEST_F(ItemLoaderTest, CausticsGetAnAdditiveCopyOverThePicture)
{
    auto sprite = Read("name='rock'", "type='EffectCaustics'");
    ASSERT_TRUE(sprite);
    ASSERT_EQ(sprite->children.size(), 1u);
    // The returned sprite keeps the picture, and the additive blending is on the child alone,
    // marked by normalBlend 0.
    EXPECT_EQ(sprite->children[0]->normalBlend, 0);
}

}  // namespace
