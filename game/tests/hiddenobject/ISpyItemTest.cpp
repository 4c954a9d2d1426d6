/*
 * Checks a single hidden-object item apart from any level: its way from Collecting through Leaving
 * to Gone under Update, the sprites linked to it, its names and its particle effects. Time passes
 * just by the steps the tests hand in, so durations can be checked exactly. Tests that play an
 * effect first open a recording device and load the effect from the sample data.
 */
#include "FieldFixture.h"

#include "fixtures/RecordingDeviceScope.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/EffectObserver.h"
#include "sprites/Sprite2D.h"

#include <gtest/gtest.h>

namespace {

// A picture that counts its draws.
class CountingPicture : public RectPicture {
public:
    using RectPicture::RectPicture;
    void Draw() override { ++draws; }
    // Goes through the press test of the rectangle, so hovering and pressing agree on the same
    // area.
    bool ContainsPoint(const IPoint& p) override { return MouseDown(p); }
    int draws = 0;
};

class ItemTest : public FieldTest {
protected:
    // The container carries the place and the 40 by 40 picture sits at its origin, so moving or
    // scaling the item shows in the container, which is the item's display.
    std::shared_ptr<ISpyItem> MakeItem(const FPoint& place)
    {
        auto container = std::make_shared<Sprite2D>("", place);
        container->AddChild(std::make_shared<RectPicture>(IRect(0, 0, 40, 40)));
        return std::make_shared<ISpyItem>(container);
    }
};

// dt = 1/8 sums exactly to 1: the collect ends on that very frame.
TEST_F(ItemTest, TheCollectSwellsAtMostAQuarterAndEndsExactlyAtOneSecond)
{
    auto item = MakeItem(FPoint(100.0f, 100.0f));
    item->state = ISpyItem::Collecting;
    float largest = 0.0f;
    for (int frame = 1; frame <= 8; ++frame) {
        ASSERT_EQ(item->state, ISpyItem::Collecting) << frame;
        item->Update(0.125f);
        largest = std::max(largest, item->display->scaleX);
        EXPECT_FLOAT_EQ(item->display->scaleX, item->display->scaleY);
    }
    // The size is sampled every eighth of a second and may miss the exact peak, so the checks ask
    // for a value above 1.2 and no higher than 1.25.
    EXPECT_LE(largest, 1.25f);
    EXPECT_GT(largest, 1.2f);
    EXPECT_EQ(item->state, ISpyItem::Leaving);
    // The change to Leaving keeps the time reached and does not start it again from zero.
    EXPECT_FLOAT_EQ(item->stateTime, 1.0f);
}

TEST_F(ItemTest, ALeavingItemRisesAndIsGoneAboveTwoThousand)
{
    auto item = MakeItem(FPoint(100.0f, 300.0f));
    item->state = ISpyItem::Collecting;
    float lastY = 300.0f;
    int frames = 0;
    // The limit of 2000 frames, 40 seconds, ends the loop if the item never gets away, so the test
    // fails instead of hanging. The later check for fewer than 500 frames is the real bound: 500 *
    // 0.02 = 10 seconds, the collecting included.
    for (; frames < 2000 && item->state != ISpyItem::Gone; ++frames) {
        item->Update(0.02f);
        if (item->state == ISpyItem::Leaving) {
            // Standing still for a frame is allowed, sinking is not.
            EXPECT_GE(item->display->position.y, lastY);
            lastY = item->display->position.y;
        }
    }
    ASSERT_EQ(item->state, ISpyItem::Gone);
    EXPECT_GT(item->display->GetWorldOrigin().y, 2000.0f);
    EXPECT_LT(frames, 500);  // within ten seconds
    const FPoint still = item->display->position;
    item->Update(0.5f);  // nothing moves once gone
    EXPECT_FLOAT_EQ(item->display->position.y, still.y);
}

TEST_F(ItemTest, OverlaysAndShadowsAreAddedOnceAndReleased)
{
    auto item = MakeItem(FPoint());
    auto overlay = std::make_shared<ISpySprite>(std::make_shared<Sprite2D>("o", FPoint()));
    item->AddOverlay(overlay);
    item->AddOverlay(overlay);
    // Overlays and shadows are separate lists, so the same sprite may be in both, while a second
    // AddOverlay of it changes nothing.
    item->AddShadow(overlay);
    EXPECT_EQ(item->overlays.size(), 1u);
    EXPECT_TRUE(item->HasOverlays());
    EXPECT_TRUE(item->HasShadows());
    item->ReleaseLinks();
    EXPECT_TRUE(item->overlays.empty());
    EXPECT_TRUE(item->shadows.empty());
}

TEST_F(ItemTest, ATiedSpriteTurnsAboutTheItemsPivotAndStaysInPlace)
{
    auto item = MakeItem(FPoint(100.0f, 50.0f));
    item->offset = FPoint(10.0f, 5.0f);
    item->hasOffset = true;
    auto shadow = std::make_shared<ISpySprite>(std::make_shared<Sprite2D>("s", FPoint(30.0f, 20.0f)));
    shadow->TieToItem(*item);
    ASSERT_TRUE(shadow->hasPivot);
    EXPECT_EQ(shadow->display->name, "SpriteParent");
    EXPECT_EQ(shadow->pivotNode->name, "SpriteDummy");
    // The item's pivot is its place plus its offset, (110, 55). Taken relative to the sprite's own
    // place (30, 20), that gives (80, 35) for the node.
    EXPECT_FLOAT_EQ(shadow->pivotNode->position.x, 80.0f);
    EXPECT_FLOAT_EQ(shadow->pivotNode->position.y, 35.0f);
    // The picture hangs below the moved node and must make up for the shift, so it is still seen
    // at (30, 20).
    EXPECT_FLOAT_EQ(shadow->pivotedDisplay->GetWorldOrigin().x, 30.0f);
    EXPECT_FLOAT_EQ(shadow->pivotedDisplay->GetWorldOrigin().y, 20.0f);
    shadow->TieToItem(*item);  // again: no second pivot
    EXPECT_EQ(shadow->display->children.size(), 1u);
}

TEST_F(ItemTest, AlternativeNamesComeAfterTheFirst)
{
    auto item = MakeItem(FPoint());
    // Alternatives begin with the second name, so an empty list and a list of one both give an
    // empty text.
    EXPECT_EQ(item->GetRandomAlternativeName(), "");
    item->names[0] = {"lamp"};
    EXPECT_EQ(item->GetRandomAlternativeName(), "");
    EXPECT_EQ(item->GetLocalizedName(), "lamp");
    item->names[0] = {"lamp", "light", "torch"};
    // The pick is random, so it is repeated: if the first of three equally likely names could come
    // up, twenty draws would miss it about 3 times in 10000.
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(item->GetRandomAlternativeName(), "lamp");
}

// "Glitter" runs two seconds: while it plays over the item, the item and
// its overlays are hidden; they are back once it has ended.
TEST_F(ItemTest, AHidingEffectHidesTheItemAndItsOverlaysUntilItEnds)
{
    RecordingDeviceScope recording;
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(SampleData() + "/effects/Glitter.xml", "Common"));
    auto picture = std::make_shared<CountingPicture>(IRect(0, 0, 40, 40));
    auto item = std::make_shared<ISpyItem>(picture);
    auto overlay = std::make_shared<ISpySprite>(std::make_shared<Sprite2D>("o", FPoint()));
    item->AddOverlay(overlay);
    item->SetParticleEffect("Glitter", true, true);

    // The point outside comes first, to show that a hover beside the item is refused before the
    // one on it starts the effect.
    EXPECT_FALSE(item->Hover(IPoint(100, 100)));
    EXPECT_TRUE(item->Hover(IPoint(10, 10)));
    EXPECT_TRUE(item->effectPlaying);
    EXPECT_FALSE(overlay->visible);
    item->Draw(false);
    EXPECT_EQ(picture->draws, 0);
    // 300 frames of 0.02 s are six seconds, three times the length of the effect, so a flag that
    // never clears fails the check below. The item's own Update is not called: advancing the
    // observer and drawing is enough for the end to be noticed.
    for (int frame = 0; frame < 300 && item->effectPlaying; ++frame) {
        Core::effectObserver.Update(0.02f);
        item->Draw(false);
    }
    EXPECT_FALSE(item->effectPlaying);
    EXPECT_TRUE(overlay->visible);
    EXPECT_GT(picture->draws, 0);
}

// A picture without an opaque pixel gives up after its tries (the bubbles
// go to its centre) instead of drawing points for ever.
TEST_F(ItemTest, BubblesOnAPictureWithoutOpaquePixelsGoToItsCentre)
{
    RecordingDeviceScope recording;
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(SampleData() + "/effects/Bubbles.xml", "Common"));
    auto item = MakeItem(FPoint(200.0f, 100.0f));
    item->width = item->height = 40.0f;
    item->bubblesEffect = item->effects.AddEffect("Bubbles");
    ASSERT_NE(item->bubblesEffect, nullptr);
    // A search for an opaque pixel without a limit would not return from these frames. The effect
    // must also survive the failed search.
    item->Update(0.01f);
    item->Update(0.01f);
    EXPECT_TRUE(item->effects.IsAlive(item->bubblesEffect));
}

}  // namespace
