/*
 * Feeds short XML texts to a SpriteLoader and checks the sprites, effects, affector links and log
 * messages that come out. Load parses a text and hands its root to the loader, and AddPresets
 * registers presets, so a test calls AddPresets before the Load that refers to them. GoogleTest
 * builds a new fixture for each test, so presets and named affectors do not pass from one test to
 * the next. Failures show up either as a null sprite or as a line caught by LogCapture, which has
 * to exist before the load that logs.
 */
#include "SpriteTestSupport.h"

#include "core/math/MathFunctions.h"
#include "render/Distortion.h"
#include "sprites/Sprite2D_Eff.h"
#include "sprites/SpriteEffects.h"
#include "sprites/SpriteLoader.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SpriteTest::XmlDocument;

using math::kPi;

// Members are destroyed in reverse order, so the parsed documents and the loader are gone before
// the recording device scope ends. Keep recording first if you add members that may touch the
// device.
class SpriteLoaderTest : public ::testing::Test {
protected:
    // The document is stored, not dropped after the call, because rapidxml nodes are plain
    // pointers into it. Holding it by unique_ptr keeps its address fixed when the vector grows.
    std::shared_ptr<Sprite2D> Load(const std::string& text)
    {
        documents.push_back(std::make_unique<XmlDocument>(text));
        return loader.LoadSprite(documents.back()->Root());
    }
    // Registers the children of a "Presets" element as the owners do.
    void AddPresets(const std::string& text)
    {
        documents.push_back(std::make_unique<XmlDocument>(text));
        // The element's name picks the registry: "Sprite" goes to the sprite presets, and another
        // name such as "Particles" goes to the effect presets.
        for (auto* preset = documents.back()->Root()->first_node(); preset; preset = preset->next_sibling()) {
            if (std::string(preset->name()) == "Sprite")
                loader.AddSpritePreset(preset);
            else
                loader.AddEffectPreset(preset);
        }
    }

    SpriteTest::RecordingDeviceScope recording;
    // An opaque red picture whose 100 by 50 size is what the width, height and pivot checks below
    // rely on.
    std::string picture = SpriteTest::SolidPicture(100, 50, 0xFFFF0000);
    SpriteLoader loader;
    std::vector<std::unique_ptr<XmlDocument>> documents;
};

TEST_F(SpriteLoaderTest, ScaleReplacesBothAxesUnlessItIsExactlyOne)
{
    // A scale other than 1 wins over scaleX, so 2 with scaleX 3 gives 2 and 2. A scale of exactly
    // 1 counts as not given, so scaleX 3 still applies and y stays 1.
    struct Case {
        const char* attributes;
        float x, y;
    } cases[] = {{"scale='2' scaleX='3'", 2, 2}, {"scale='1' scaleX='3'", 3, 1}, {"scaleY='0.5'", 1, 0.5f}, {"", 1, 1}};
    for (const Case& c : cases) {
        auto sprite = Load(std::string("<Sprite name='s' ") + c.attributes + "/>");
        ASSERT_TRUE(sprite) << c.attributes;
        EXPECT_FLOAT_EQ(sprite->scaleX, c.x) << c.attributes;
        EXPECT_FLOAT_EQ(sprite->scaleY, c.y) << c.attributes;
    }
}

TEST_F(SpriteLoaderTest, PlacementAttributes)
{
    auto sprite = Load("<Sprite name='s' texture='" + picture +
                       "' x='300' y='200' rotation='450' alpha='1.5' blending='add' color='#FF000080'"
                       " align='center' offset_x='5' offset_y='-2' parent_rotation='false' rotate_parent='true'/>");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->kind, DisplayObject2D::kSprite);
    // 450 degrees is reduced by a full turn to 90, which is half of pi in radians.
    EXPECT_NEAR(sprite->angle, kPi / 2.0f, 1e-5f);
    EXPECT_EQ(sprite->alpha, 1.0f);
    EXPECT_EQ(sprite->normalBlend, 0);
    // The text has alpha last (FF0000 then 80), while ToARGB puts it first, hence 0x80FF0000.
    EXPECT_EQ(sprite->color.ToARGB(), 0x80FF0000u);
    EXPECT_EQ(sprite->width, 100);
    EXPECT_EQ(sprite->height, 50);
    // Centre alignment takes half the picture and then adds the offsets: 100 / 2 + 5 = 55 and 50 /
    // 2 - 2 = 23. The origin is the position less the pivot, 300 - 55 = 245.
    EXPECT_FLOAT_EQ(sprite->pivot.x, 55.0f);
    EXPECT_FLOAT_EQ(sprite->pivot.y, 23.0f);
    EXPECT_FLOAT_EQ(sprite->GetWorldOrigin().x, 245.0f);
    EXPECT_FALSE(sprite->inheritRotation);
    EXPECT_TRUE(sprite->inheritScale);
    EXPECT_TRUE(sprite->rotateParent);

    // The opposite edges: a negative alpha is raised to 0, an unknown alignment leaves the pivot
    // at 0, and a blending value other than "add" used here keeps normal blending.
    auto faded = Load("<Sprite name='f' alpha='-1' align='nowhere' blending='multiply'/>");
    EXPECT_EQ(faded->alpha, 0.0f);
    EXPECT_EQ(faded->normalBlend, 1);
    EXPECT_FLOAT_EQ(faded->pivot.x, 0.0f);
    EXPECT_TRUE(faded->noImage);
}

TEST_F(SpriteLoaderTest, AnElementWithOnlyAPresetCopiesThePresetWhole)
{
    AddPresets("<Presets><Sprite name='Rock' texture='" + picture +
               "' x='7' y='9'><Sprite name='Moss'/></Sprite><Sprite name='Other' x='1'/></Presets>");
    auto copy = Load("<Sprite preset='Rock'/>");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "Rock");
    EXPECT_FLOAT_EQ(copy->position.x, 7.0f);
    EXPECT_FLOAT_EQ(copy->position.y, 9.0f);
    EXPECT_EQ(copy->width, 100);
    ASSERT_EQ(copy->children.size(), 1u);
    EXPECT_EQ(copy->children[0]->name, "Moss");

    // A name of its own turns the element into a sprite in its own right: it takes its own x, and
    // the preset's child Moss does not come along.
    auto named = Load("<Sprite name='Own' preset='Rock' x='2'/>");
    EXPECT_EQ(named->name, "Own");
    EXPECT_FLOAT_EQ(named->position.x, 2.0f);
    EXPECT_TRUE(named->children.empty());

    // An unknown preset, and an element with neither name nor preset, both give a null pointer, so
    // callers have to test the result.
    EXPECT_FALSE(Load("<Sprite preset='Missing'/>"));
    EXPECT_FALSE(Load("<Sprite x='4'/>"));
}

TEST_F(SpriteLoaderTest, APresetThatContainsItselfIsBuiltOnceAndLogged)
{
    LogCapture log;
    // Loop contains itself directly, while A and B do so through each other. Loading A builds B,
    // and the A inside B is left out, so B ends up without children.
    AddPresets("<Presets><Sprite name='Loop'><Sprite name='Leaf'/><Sprite preset='Loop'/></Sprite>"
               "<Sprite name='A'><Sprite preset='B'/></Sprite><Sprite name='B'><Sprite preset='A'/></Sprite>"
               "</Presets>");
    auto loop = Load("<Sprite preset='Loop'/>");
    ASSERT_TRUE(loop);
    ASSERT_EQ(loop->children.size(), 1u) << "the inner copy of the preset is left out";
    EXPECT_EQ(loop->children[0]->name, "Leaf");
    EXPECT_NE(log.Text().find("Sprite preset \"Loop\" contains itself"), std::string::npos) << log.Text();

    auto pair = Load("<Sprite preset='A'/>");
    ASSERT_TRUE(pair);
    ASSERT_EQ(pair->children.size(), 1u);
    EXPECT_EQ(pair->children[0]->name, "B");
    EXPECT_TRUE(pair->children[0]->children.empty());
    EXPECT_NE(log.Text().find("Sprite preset \"A\" contains itself"), std::string::npos) << log.Text();

    // The guard has to cover just the presets under construction. If it remembered Loop after the
    // first load, this second load would fail.
    auto again = Load("<Sprite preset='Loop'/>");
    ASSERT_TRUE(again) << "a preset built before may be built again";
    EXPECT_EQ(again->children.size(), 1u);
}

TEST_F(SpriteLoaderTest, NamelessChildrenAreSkipped)
{
    // The middle child has no name and so yields no sprite. It must be left out of the list, not
    // stored as a null entry, which is why b follows a directly at index 1.
    auto parent = Load("<Sprite name='p'><Sprite name='a'/><Sprite x='3'/><Sprite name='b'/></Sprite>");
    ASSERT_EQ(parent->children.size(), 2u);
    EXPECT_EQ(parent->children[0]->name, "a");
    EXPECT_EQ(parent->children[1]->name, "b");
    EXPECT_EQ(parent->children[1]->parent, parent.get());
    parent->Draw();
}

TEST_F(SpriteLoaderTest, AnAffectorCanBeTheSpritesOwnChild)
{
    // The parent names an affector that is its own child, so the link can be made only once the
    // child has been built.
    auto sprite = Load("<Sprite name='gear' affector='wheel' affector_rotation='true' affector_alpha='true'>"
                       "<Sprite name='wheel' rotation='30' alpha='0.25' is_affector='true'/></Sprite>");
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->hasAffector);
    EXPECT_EQ(sprite->affector, sprite->children[0]);
    EXPECT_TRUE(sprite->affectRotation);
    EXPECT_TRUE(sprite->affectAlpha);
    EXPECT_FALSE(sprite->affectScale);
    EXPECT_EQ(loader.FindAffector("wheel"), sprite->children[0]);
    // The lookup needs the whole name; a mere beginning of it finds nothing.
    EXPECT_FALSE(loader.FindAffector("whee"));

    // Drawing alone brings the values over, with no Update before it: 30 degrees becomes pi / 6,
    // and the alpha becomes the wheel's 0.25.
    sprite->Draw();
    EXPECT_NEAR(sprite->angle, kPi / 6.0f, 1e-5f);
    EXPECT_FLOAT_EQ(sprite->alpha, 0.25f);
}

TEST_F(SpriteLoaderTest, AnUnknownAffectorIsLoggedAndLeavesNoLink)
{
    LogCapture log;
    auto sprite = Load("<Sprite name='gear' affector='nobody' affector_rotation='true'/>");
    ASSERT_TRUE(sprite);
    EXPECT_FALSE(sprite->hasAffector);
    EXPECT_FALSE(sprite->affector);
    // The message has to name both the sprite and the missing affector, or the faulty element
    // would be hard to find in a large layout.
    EXPECT_NE(log.Text().find("gear"), std::string::npos);
    EXPECT_NE(log.Text().find("nobody"), std::string::npos);
    sprite->Draw();
    sprite->Update(0.1f);
}

TEST_F(SpriteLoaderTest, EffectsOrAnEffectAttributesElementMakeASpriteWithEffects)
{
    // An empty Effects element is enough, and so is an attributes element without a type, whereas
    // type Shadow leaves a plain sprite. Code that downcasts to Sprite2D_Eff depends on this
    // choice.
    struct Case {
        const char* inner;
        int kind;
    } cases[] = {{"<Effects/>", DisplayObject2D::kSpriteWithEffects},
                 {"<attributes type='Shadow'/>", DisplayObject2D::kSprite},
                 {"<attributes type='Empty'/><attributes type='Swing'/>", DisplayObject2D::kSpriteWithEffects},
                 {"<attributes/>", DisplayObject2D::kSpriteWithEffects},
                 {"", DisplayObject2D::kSprite}};
    for (const Case& c : cases) {
        auto sprite = Load(std::string("<Sprite name='s'>") + c.inner + "</Sprite>");
        EXPECT_EQ(sprite->kind, c.kind) << c.inner;
    }
}

TEST_F(SpriteLoaderTest, DistortionElementsMakeOneGridWhateverTheirType)
{
    LogCapture log;
    // The unchecked cast is valid because an Effects element makes the loader build a
    // Sprite2D_Eff.
    auto sprite = std::static_pointer_cast<Sprite2D_Eff>(
        Load("<Sprite name='s' texture='" + picture +
             "'><Effects><DistortionAnim type='unknown' cells_w='3' cells_h='4'/><DistortionAnim type='other'/>"
             "<DistortionMouse type='nothing' cells_w='9'/></Effects></Sprite>"));
    ASSERT_TRUE(sprite->hasGrid);
    // The first element's 3 by 4 cells stay; the later elements, one of them asking for 9 columns,
    // do not replace the grid. Unknown types still produce a grid but add no distortion to it.
    EXPECT_EQ(sprite->grid->GetColumns(), 3);
    EXPECT_EQ(sprite->grid->GetRows(), 4);
    EXPECT_TRUE(sprite->distortionList.empty());
    EXPECT_FALSE(sprite->mouseDistortion);
    EXPECT_NE(log.Text().find("unknown"), std::string::npos);
    sprite->Update(0.1f);
    sprite->Draw();
}

TEST_F(SpriteLoaderTest, ParticlesTakeTheirPresetAndAnUnknownEffectStartsNothing)
{
    AddPresets("<Presets><Particles name='NoSuchEffect' x='5' y='6' delay='2'/></Presets>");
    auto sprite = std::static_pointer_cast<Sprite2D_Eff>(
        Load("<Sprite name='vent' x='100' y='10'><Effects><Particles preset='NoSuchEffect' type='ignored'/>"
             "<Particles name='Missing' x='1'/></Effects></Sprite>"));
    ASSERT_EQ(sprite->particles.size(), 2u);
    // The effect name, offset and delay come from the preset. An unknown effect keeps its entry in
    // the list with a null effect, so code that walks the particles must allow for null.
    const SE_ParticleAnim& first = *sprite->particles[0];
    EXPECT_EQ(first.effectName, "NoSuchEffect");
    EXPECT_EQ(first.effect, nullptr);
    EXPECT_TRUE(first.repeats);
    EXPECT_FLOAT_EQ(first.delay, 2.0f);
    EXPECT_FLOAT_EQ(first.offset.x, 105.0f);  // moved by the sprite's origin
    EXPECT_FLOAT_EQ(first.offset.y, 16.0f);
    EXPECT_FALSE(sprite->particles[1]->repeats);
    // Thirty steps of 0.1 add up to 3, which goes past the delay of 2, so the updates also cover
    // the time after the delay while the effect is null.
    for (int i = 0; i < 30; ++i)
        sprite->Update(0.1f);
    sprite->Draw();
}

TEST_F(SpriteLoaderTest, AttributesOfTheHiddenObjectKindsGoThroughTheFactory)
{
    // Calls CreateEffect on a sprite built by hand. Without effect_name nothing is added; with it
    // the sprite's position is added to the offsets, giving 10 + 3 = 13 and 20 + 4 = 24.
    auto sprite = std::make_shared<Sprite2D_Eff>("s", "", FPoint(10.0f, 20.0f));
    XmlDocument withName("<attributes type='ParticleEmitter' effect_name='Unknown' off_x='3' off_y='4' delay='1'/>");
    XmlDocument withoutName("<attributes type='ParticleEmitter' off_x='3'/>");
    loader.CreateEffect(sprite, withoutName.Root());
    EXPECT_TRUE(sprite->particles.empty());
    loader.CreateEffect(sprite, withName.Root());
    ASSERT_EQ(sprite->particles.size(), 1u);
    EXPECT_FLOAT_EQ(sprite->particles[0]->offset.x, 13.0f);
    EXPECT_FLOAT_EQ(sprite->particles[0]->offset.y, 24.0f);
    EXPECT_FLOAT_EQ(sprite->particles[0]->delay, 1.0f);
}

}  // namespace
