/*
 * Checks that SpriteLoader turns an XML element into an effect of the right class and puts it in
 * the right slot of the sprite. The table tests pair an element with a predicate and give every
 * case a new sprite, so a slot filled by one case cannot satisfy the next. Effects that bend the
 * picture make the sprite build a grid, while the others leave it without one. Some pointer
 * distortions are also linked to a wave in the list, which depends on what is present when they
 * are created. The closing tests load whole sprite elements, with presets and updates.
 */
#include "SpriteTestSupport.h"

#include "sprites/BlinkEffects.h"
#include "sprites/CausticEffects.h"
#include "sprites/DistortionAnimations.h"
#include "sprites/HideAndLantern.h"
#include "sprites/MouseMotionEffects.h"
#include "sprites/PlantDistortion.h"
#include "sprites/RibbonDistortion.h"
#include "sprites/SimpleAnimations.h"
#include "sprites/Sprite2D_Eff.h"
#include "sprites/SpriteLoader.h"
#include "sprites/TurnAndWinkEffects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using SpriteTest::XmlDocument;
using Sprite = std::shared_ptr<Sprite2D_Eff>;

// Tells whether the slot holds the class or one derived from it. An empty slot casts to null and
// gives false, so a predicate needs no null check first. Slot is deduced from the argument, and
// callers name only Effect.
template <class Effect, class Slot>
bool Holds(const std::shared_ptr<Slot>& slot)
{
    return std::dynamic_pointer_cast<Effect>(slot) != nullptr;
}

class EffectFactoryTest : public ::testing::Test {
protected:
    // The place (10, 20) and the picture's 80 by 40 pixels are what the pointer effect test
    // expects to find in its effect.
    Sprite MakeSprite() { return std::make_shared<Sprite2D_Eff>("s", picture, FPoint(10.0f, 20.0f)); }

    // Declared first, so the recording device is set up before the picture and the loader and is
    // taken down after them.
    SpriteTest::RecordingDeviceScope recording;
    std::string picture = SpriteTest::SolidPicture(80, 40, 0xFFFFFFFF);
    SpriteLoader loader;
};

// The element's name picks the slot and its type picks the class within it: 'swing' gives
// SERA_Swing under RotationAnim but SERM_Swing under RotationMouse. An 'attributes' element has no
// kind in its name, so its type alone decides both, and 'Swing' ends up in rotationMouse.
TEST_F(EffectFactoryTest, EachKindAndTypeFillsItsSlot)
{
    struct Case {
        const char* element;
        std::function<bool(const Sprite&)> made;
    } cases[] = {
        {"<AlphaAnim type='blink'/>", [](const Sprite& s) { return Holds<SEAA_Blink>(s->alphaAnim) && s->hasAlphaAnim; }},
        {"<AlphaAnim type='alpha'/>", [](const Sprite& s) { return Holds<AlphaAnimation>(s->alphaAnim); }},
        {"<AlphaMouse type='blink'/>", [](const Sprite& s) { return Holds<SEAM_Blink>(s->alphaMouse) && s->hasAlphaMouse; }},
        {"<RotationAnim type='circle'/>", [](const Sprite& s) { return Holds<SERA_Circle>(s->rotationAnim); }},
        {"<RotationAnim type='swing'/>", [](const Sprite& s) { return Holds<SERA_Swing>(s->rotationAnim); }},
        {"<RotationAnim type='rotation'/>", [](const Sprite& s) { return Holds<RotationAnimation>(s->rotationAnim); }},
        {"<RotationMouse type='swing'/>", [](const Sprite& s) { return Holds<SERM_Swing>(s->rotationMouse); }},
        {"<RotationMouse type='follow'/>", [](const Sprite& s) { return Holds<SERM_Follow>(s->rotationMouse); }},
        {"<ScaleAnim type='wink'/>", [](const Sprite& s) { return Holds<SESA_Wink>(s->scaleAnim) && s->hasScaleAnim; }},
        {"<ScaleAnim type='scale'/>", [](const Sprite& s) { return Holds<ScaleAnimation>(s->scaleAnim); }},
        {"<AlphaScale type='wink'/>", [](const Sprite& s) { return Holds<SEAS_Wink>(s->alphaScale) && s->hasAlphaScale; }},
        {"<PositionAnim type='position'/>", [](const Sprite& s) { return Holds<PositionAnimation>(s->positionAnim); }},
        {"<PositionAnim type='path'/>", [](const Sprite& s) { return Holds<PathAnimation>(s->positionAnim); }},
        {"<attributes type='Swing'/>", [](const Sprite& s) { return Holds<SERM_Swing>(s->rotationMouse); }},
        {"<attributes type='Waves'/>", [](const Sprite& s) { return Holds<SEF_Waves>(s->fullEffect) && s->hasFullEffect; }},
    };
    for (const auto& c : cases) {
        Sprite sprite = MakeSprite();
        XmlDocument element(c.element);
        loader.CreateEffect(sprite, element.Root());
        EXPECT_TRUE(c.made(sprite)) << c.element;
        // None of these effects moves vertices, so creating them must not give the sprite a grid.
        EXPECT_FALSE(sprite->hasGrid) << c.element;
    }
}

// The list effect at the index, of the class.
template <class Effect>
std::shared_ptr<Effect> Listed(const Sprite& sprite, std::size_t index = 0)
{
    // Checks the index before touching the list, so a missing entry gives null just as an effect
    // of another class does.
    return index < sprite->distortionList.size() ? std::dynamic_pointer_cast<Effect>(sprite->distortionList[index])
                                                 : nullptr;
}

TEST_F(EffectFactoryTest, GridEffectsMakeTheGridFirstAndFillTheirSlots)
{
    struct Case {
        const char* element;
        std::function<bool(const Sprite&)> made;
    } cases[] = {
        {"<DistortionAnim type='wave'/>", [](const Sprite& s) { return Listed<SEDA_Wave>(s) && s->hasDistortionList; }},
        {"<DistortionAnim type='distort'/>", [](const Sprite& s) { return Listed<SEDA_Distort>(s) != nullptr; }},
        {"<DistortionAnim type='caustics'/>", [](const Sprite& s) { return Listed<SEDA_Caustics>(s) != nullptr; }},
        {"<DistortionAnim type='caustics_over'/>", [](const Sprite& s) { return Listed<SEDA_CausticsOver>(s) != nullptr; }},
        {"<DistortionAnim type='flag'/>", [](const Sprite& s) { return Listed<SEDA_Flag>(s) != nullptr; }},
        {"<DistortionAnim type='unknown'/>", [](const Sprite& s) { return s->distortionList.empty(); }},
        {"<DistortionMouse type='hide'/>", [](const Sprite& s) { return Holds<SEDM_Hide>(s->mouseDistortion); }},
        {"<DistortionMouse type='plant'/>", [](const Sprite& s) { return Holds<SEDM_Plant>(s->mouseDistortion); }},
        {"<DistortionMouse type='lantern'/>", [](const Sprite& s) { return Holds<SEDM_Lantern>(s->mouseDistortion); }},
        {"<DistortionMouse type='lenta'/>", [](const Sprite& s) { return Holds<SEDM_Lenta>(s->mouseDistortion); }},
        {"<attributes type='EffectWave'/>", [](const Sprite& s) { return Listed<SEDA_Wave>(s) != nullptr; }},
        {"<attributes type='EffectLenta'/>",
         [](const Sprite& s) { return Holds<SEDM_Lenta>(s->mouseDistortion) && s->distortionList.empty(); }},
        {"<attributes type='EffectLentaWave'/>",
         [](const Sprite& s) {
             // One element makes two effects here, a wave in the list and a lenta in the mouse
             // slot. The link shows on both: the wave holds a plain pointer to the object that the
             // slot owns, and that object is marked as a target.
             auto wave = Listed<SEDA_Wave>(s);
             return wave && Holds<SEDM_Lenta>(s->mouseDistortion) && wave->hasLinked &&
                    wave->linked == s->mouseDistortion.get() && s->mouseDistortion->isLinkTarget;
         }},
        {"<attributes type='EffectPlant'/>",
         [](const Sprite& s) {
             // The same pairing with a plant in the slot, and again the wave must point at the
             // very object the sprite holds.
             auto wave = Listed<SEDA_Wave>(s);
             return wave && Holds<SEDM_Plant>(s->mouseDistortion) && wave->linked == s->mouseDistortion.get();
         }},
        {"<attributes type='EffectCaustics' speed='3'/>",
         [](const Sprite& s) {
             // The plain caustics element gives the overlay class in its alpha style and reads
             // speed without a suffix.
             auto over = Listed<SEDA_CausticsOver>(s);
             return over && over->style == SEDA_CausticsOver::kAlpha && over->speed == 3.0f;
         }},
        {"<attributes type='EffectCausticsAdd' speed='3' speed_add='2' dx_add='4' dy_add='5' intensity_add='6'"
         " multiplier_add='7' shift_x_add='8' shift_y_add='9'/>",
         [](const Sprite& s) {
             // The additive style reads the attributes that end in _add: speed is 2 although the
             // element also says speed='3'. The values differ from each other, so two swapped
             // attributes would show.
             auto over = Listed<SEDA_CausticsOver>(s);
             return over && over->style == SEDA_CausticsOver::kAdd && over->speed == 2.0f && over->dx == 4.0f &&
                    over->dy == 5.0f && over->intensity == 6.0f && over->multiplier == 7.0f &&
                    over->shiftX == 8.0f && over->shiftY == 9.0f;
         }},
    };
    for (const auto& c : cases) {
        Sprite sprite = MakeSprite();
        XmlDocument element(c.element);
        loader.CreateEffect(sprite, element.Root());
        EXPECT_TRUE(c.made(sprite)) << c.element;
        // Holds for type 'unknown' too, which adds no effect, because the grid is made before the
        // type is looked at.
        EXPECT_TRUE(sprite->hasGrid) << c.element;
        if (!sprite->distortionList.empty()) {
            // The effect must share the sprite's own grid object, since offsets written to a copy
            // would not reach the sprite. The list is empty for the unknown type and for elements
            // that fill only the mouse slot, hence the check before it.
            EXPECT_EQ(sprite->distortionList[0]->grid, sprite->grid) << c.element;
        }
    }
}

TEST_F(EffectFactoryTest, RaysTakeNoGridAndALanternIsNotLinked)
{
    // Both spellings lead to the same class and slot, and neither needs a grid.
    for (const char* text : {"<PosAlphaScale type='caustic_ray'/>", "<attributes type='LightRays'/>"}) {
        Sprite sprite = MakeSprite();
        XmlDocument element(text);
        loader.CreateEffect(sprite, element.Root());
        EXPECT_TRUE(Holds<SEPAS_CausticRay>(sprite->posAlphaScale) && sprite->hasPosAlphaScale) << text;
        EXPECT_FALSE(sprite->hasGrid) << text;
    }

    Sprite sprite = MakeSprite();
    XmlDocument wave("<DistortionAnim type='wave'/>"), lantern("<DistortionMouse type='lantern'/>");
    XmlDocument hide("<DistortionMouse type='hide'/>");
    // The wave has to come first: the checks that follow ask whether a newly created mouse
    // distortion links itself to a wave already in the list. A lantern does not, and leaves both
    // sides unmarked.
    loader.CreateEffect(sprite, wave.Root());
    loader.CreateEffect(sprite, lantern.Root());
    EXPECT_FALSE(sprite->distortionList[0]->hasLinked);
    EXPECT_FALSE(sprite->mouseDistortion->isLinkTarget);
    // A later hide replaces it and links the wave present now.
    loader.CreateEffect(sprite, hide.Root());
    EXPECT_TRUE(Holds<SEDM_Hide>(sprite->mouseDistortion));
    // The link must lead to the hide, which now fills the slot, and not to the lantern that it
    // replaced.
    EXPECT_EQ(sprite->distortionList[0]->linked, sprite->mouseDistortion.get());
}

TEST_F(EffectFactoryTest, PointerEffectsTakeTheSpritesOriginAndRectangle)
{
    Sprite sprite = MakeSprite();
    XmlDocument element("<RotationMouse type='swing'/>");
    loader.CreateEffect(sprite, element.Root());
    auto swing = std::dynamic_pointer_cast<SERM_Swing>(sprite->rotationMouse);
    // Stops the test here if the cast failed, as the following lines read through the pointer.
    ASSERT_TRUE(swing);
    EXPECT_FLOAT_EQ(swing->origin.x, 10.0f);
    EXPECT_EQ(swing->yMouse, 40);
    // Half of the picture's width of 80 pixels.
    EXPECT_EQ(swing->halfWidth, 40);
}

TEST_F(EffectFactoryTest, OnlyTheFirstOfASingleKindAndEveryDistortionInTheListCount)
{
    // Two AlphaAnim elements compete for one slot and the first one, the blink, is kept. The
    // ScaleAnim gives no type, so its class can come only from the preset it names.
    XmlDocument document("<Sprite name='s' texture='" + picture +
                         "'><Effects><AlphaAnim type='blink'/><AlphaAnim type='alpha'/>"
                         "<ScaleAnim preset='Squeeze'/><Particles name='Missing'/><Particles name='Missing'/>"
                         "</Effects></Sprite>");
    XmlDocument presets("<ScaleAnim name='Squeeze' type='wink'/>");
    // Must run before LoadSprite, which resolves the preset name while it builds the effects.
    loader.AddEffectPreset(presets.Root());
    // The static cast is unchecked. It is valid because a sprite element with Effects is loaded as
    // a Sprite2D_Eff.
    auto sprite = std::static_pointer_cast<Sprite2D_Eff>(loader.LoadSprite(document.Root()));
    EXPECT_TRUE(Holds<SEAA_Blink>(sprite->alphaAnim));
    EXPECT_TRUE(Holds<SESA_Wink>(sprite->scaleAnim));
    // Both entries count although they carry the same name and no such particle effect is defined
    // here.
    EXPECT_EQ(sprite->particles.size(), 2u);
}

TEST_F(EffectFactoryTest, ADefaultAlphaAnimationDrivesTheSprite)
{
    // The sprite starts with an alpha of 0.1, which the animation replaces, so the expected values
    // are the animation's alone.
    XmlDocument document("<Sprite name='s' texture='" + picture + "' alpha='0.1'>"
                         "<Effects><AlphaAnim type='alpha'/></Effects></Sprite>");
    auto sprite = std::static_pointer_cast<Sprite2D_Eff>(loader.LoadSprite(document.Root()));
    sprite->Update(0.5f);
    // The alpha is read after an update and a draw, the order a frame has. Half a second in, the
    // default animation stands at 0.5.
    sprite->Draw();
    EXPECT_FLOAT_EQ(sprite->alpha, 0.5f);
    sprite->Update(0.5f);
    // Brings the total time to 1.5 with no draw in between, and the alpha is then 1, its full
    // value.
    sprite->Update(0.5f);
    sprite->Draw();
    EXPECT_FLOAT_EQ(sprite->alpha, 1.0f);
}

}  // namespace
