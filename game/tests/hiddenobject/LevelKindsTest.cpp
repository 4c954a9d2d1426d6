// The special level kinds in play: the gold-rush counter, the diver's sets
// of three with bubbles and pause, the silhouette strip; seeded loads.
#include "FieldFixture.h"

#include "core/math/Random.h"
#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDeviceScope.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyDiverBubbles.h"
#include "hiddenobject/ISpyGoldRush.h"
#include "hiddenobject/ISpyItemSil.h"
#include "hiddenobject/ISpyItemString.h"
#include "hiddenobject/LevelDescription.h"
#include "render/Texture.h"

#include <gmock/gmock.h>
#include <png.h>

#include <chrono>
#include <future>
#include <set>

namespace {

using ::testing::ElementsAre;

constexpr float kFrame = 1.0f / 30.0f;

// A level of `count` single items named i0, i1, ...; the pictures of the
// first items may be given (the rest use "pic", 16 x 8).
std::string KindLevelText(int count, const std::vector<std::string>& pictures = {})
{
    // Each level declares the same three textures, so `pictures` may name "pic", "wide" and
    // "small" and nothing else.
    std::string text = "<Resources><Textures2D><texture2D id='pic' path='pic.png'/>"
                       "<texture2D id='wide' path='wide.png'/><texture2D id='small' path='small.png'/>"
                       "</Textures2D></Resources><Items>";
    for (int i = 0; i < count; ++i) {
        const std::string id = "i" + std::to_string(i);
        // An item past the end of `pictures` falls back to "pic": with four items and only
        // {"wide"}, i1 to i3 use it.
        const std::string picture = std::size_t(i) < pictures.size() ? pictures[std::size_t(i)] : "pic";
        text += "<Sprite id='" + id + "' name='" + id + "' texture='" + picture + "'><text0 value='" + id +
                "'/></Sprite>";
    }
    return text + "</Items>";
}

// Tests call Load once, then move time with Run. Run only updates the field, so a test that
// depends on drawing has to call DrawSilhouettes or the bubbles' Draw itself, as some state
// changes are made there.
class LevelKindsTest : public FieldTest {
protected:
    LevelKindsTest()
    {
        WritePicture("pic.png", 16, 8);
        WritePicture("wide.png", 128, 32);
        WritePicture("small.png", 40, 20);
        description.id = "a";
        description.path = "ISpy/Levels/a.xml";
        Install("ISpy/Levels/complex/a_complex.xml", "<root/>");
        VariableSet& parameters = GameInfoTestAccess::ISpyParameters();
        parameters.setInt("Money_Base", 12);
        parameters.setInt("Money_Random", 0);
        // More than the 30 items of the largest level here, so this limit doesn't cut a level
        // short.
        parameters.setInt("itemsToFind", 40);
        parameters.setFloat("complexMin", 0.0f);
        parameters.setFloat("complexMax", 1.0f);
        Core::SeedRand(11);
    }
    ~LevelKindsTest() override
    {
        // Done while `recording` is still alive, since members are destroyed after the destructor
        // body.
        field->Clear();
        GameInfoTestAccess::ISpyParameters().reset();
    }

    void WritePicture(const std::string& name, int width, int height)
    {
        std::vector<std::uint8_t> pixels(std::size_t(width * height * 4), 0xFF);
        PictureWriters::WritePng(install.File(name), width, height, PNG_COLOR_TYPE_RGBA, 8, pixels);
    }
    void Load(const std::string& text, int kind)
    {
        Install(description.path, text);
        field->LoadLevel(description, kind, false);
        // Cleared after the load, so that a later 1 can be put down to play.
        field->levelFinished = 0;
    }
    void Run(float seconds)
    {
        // The last step can run past the requested time by up to about a frame, so the checks keep
        // some distance from the moment they test.
        for (float t = 0.0f; t < seconds; t += kFrame)
            field->Update(kFrame);
    }
    std::vector<std::string> ListedNames() const
    {
        std::vector<std::string> names;
        for (const auto& item : field->listItems)
            names.push_back(item->displayName);
        return names;
    }
    std::vector<int> BubbleStates() const
    {
        std::vector<int> states;
        for (const auto& bubble : ISpyField::diverBubbles->bubbles)
            states.push_back(bubble->state);
        return states;
    }

    RecordingDeviceScope recording;
    LevelDescription description;
};

TEST_F(LevelKindsTest, GoldRushCountsEveryGoldItemDownToZero)
{
    Load(KindLevelText(12), ISpyLevelKind::GoldRush);
    ASSERT_NE(ISpyField::goldRush, nullptr);
    EXPECT_EQ(ISpyField::goldRush->GetCounterText(), "12");
    // Walks a copy of the list, so the loop stays valid even if FindItem takes items out of the
    // field's own list.
    for (const auto& item : std::vector<std::shared_ptr<ISpyItem>>(field->items))
        field->FindItem(item);
    EXPECT_EQ(ISpyField::goldRush->GetCounterText(), "0");
    EXPECT_TRUE(field->AreAllFound());
    ISpyField::goldRush->CountDown();  // more gold than counted
    EXPECT_EQ(ISpyField::goldRush->GetCounterText(), "0");
}

// Ten sets of three: bubble n is current while set n is listed, a find
// pauses for 2.5 s, and the tenth find completes the level.
TEST_F(LevelKindsTest, TheDiverListsThreeAtATimeAndPausesAfterAFind)
{
    // Thirty items in sets of three give the ten bubbles. Their row is centred on 556, with the
    // first and last bubble 180 to either side.
    Load(KindLevelText(30), ISpyLevelKind::Diver);
    ASSERT_NE(ISpyField::diverBubbles, nullptr);
    ASSERT_EQ(ISpyField::diverBubbles->bubbles.size(), 10u);
    EXPECT_EQ(ISpyField::diverBubbles->bubbles.front()->position.x, 556.0f - 180.0f);
    EXPECT_EQ(ISpyField::diverBubbles->bubbles.back()->position.x, 556.0f + 180.0f);
    EXPECT_THAT(BubbleStates(), ElementsAre(1, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(field->listItems.size(), 3u);
    EXPECT_EQ(ISpyField::itemStrings.size(), 3u);
    // Gathers the names of all ten sets. As each insert has to be new, the thirty items are each
    // listed exactly once.
    std::set<std::string> seen;
    for (int set = 1; set <= 10; ++set) {
        SCOPED_TRACE(set);
        const std::vector<std::string> names = ListedNames();
        ASSERT_EQ(names.size(), 3u);
        for (const std::string& name : names)
            EXPECT_TRUE(seen.insert(name).second) << name << " listed twice";
        // One find settles a set: the other two items are paused and then replaced without having
        // been found.
        field->FindItem(field->listItems.front());
        // The last set has no successor, so the checks below don't apply, and bubbles[10] would be
        // out of range.
        if (set == 10)
            break;
        EXPECT_TRUE(ISpyField::diverPauseRunning);
        EXPECT_TRUE(field->IsDiverPaused(*field->listItems[1]));
        // 2.4 s falls short of the 2.5 s pause and another 0.2 s passes it, so the list has to
        // change between the two runs.
        Run(2.4f);
        EXPECT_EQ(ListedNames(), names) << "still paused";
        Run(0.2f);
        EXPECT_NE(ListedNames(), names);
        EXPECT_FALSE(ISpyField::diverPauseRunning);
        // Sets count from 1 and bubbles from 0: after the find in set 3, bubbles[2] is turning
        // done and bubbles[3] current.
        EXPECT_EQ(ISpyField::diverBubbles->bubbles[std::size_t(set - 1)]->state, ISpyDiverBubble::BecomingDone);
        EXPECT_EQ(ISpyField::diverBubbles->bubbles[std::size_t(set)]->state, ISpyDiverBubble::BecomingCurrent);
    }
    // Ten finds among thirty items are enough here, one for each set.
    EXPECT_TRUE(field->AreAllFound());
    EXPECT_EQ(field->levelFinished, 1);
    EXPECT_EQ(ISpyField::diverBubbles->bubbles.back()->state, ISpyDiverBubble::BecomingDone);
    // The step from BecomingDone to Done is made by Draw, not by the find.
    ISpyField::diverBubbles->Draw();  // its change's effect has ended
    EXPECT_EQ(ISpyField::diverBubbles->bubbles.back()->state, ISpyDiverBubble::Done);
}

// Only grouped items left: the set ends instead of picking for ever.
TEST_F(LevelKindsTest, ADiverSetOfOnlyGroupedItemsEnds)
{
    Load(KindLevelText(4), ISpyLevelKind::Diver);
    for (const auto& item : field->items) {
        item->hasGroup = true;
        item->group = "fruit";
    }
    // Fills the pool with all four items, whatever the load has already listed. The pointers are
    // shared, so ungrouping the first item through diverItems changes it in field->items too.
    field->diverItems = field->items;
    field->diverItems.front()->hasGroup = false;  // one single item among them
    // The listing runs on a second thread while this one waits for it. listItems may be read only
    // after wait_for has reported ready; before that, both threads could be using the list at
    // once.
    auto listing = std::async(std::launch::async, [this] { field->ListNextDiverItems(); });
    ASSERT_EQ(listing.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(field->listItems.size(), 4u);  // the single one, then the grouped ones
    EXPECT_FALSE(field->listItems.front()->hasGroup);
    // The first call used up the single item, while the grouped ones can be listed again.
    listing = std::async(std::launch::async, [this] { field->ListNextDiverItems(); });
    ASSERT_EQ(listing.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(field->listItems.size(), 3u);  // the grouped ones alone
}

TEST_F(LevelKindsTest, SilhouettesFitSixtyFourPixelsAndCloseUpWhenOneIsFound)
{
    Load(KindLevelText(4, {"wide", "small", "wide", "small"}), ISpyLevelKind::Silhouette);
    ASSERT_EQ(ISpyField::silhouettes.size(), 4u);
    field->DrawSilhouettes();
    std::vector<float> places;
    for (const auto& item : field->items) {
        const ISpyItemSil& silhouette = *ISpyField::silhouettes.at(item->displayName);
        places.push_back(silhouette.targetX);
        // A 128 pixel wide picture is halved to 64. The 40 pixel one already fits and keeps its
        // size; it isn't enlarged.
        EXPECT_FLOAT_EQ(silhouette.fitScale, silhouette.texture->GetImageRect().width == 128 ? 0.5f : 1.0f);
    }
    // Places are 80 apart and centred on 550, so n silhouettes start at 550 - 40 * (n - 1): 430
    // for four, 470 for three and 230 for nine.
    EXPECT_THAT(places, ElementsAre(430.0f, 510.0f, 590.0f, 670.0f));

    Run(6.0f);  // popped in and glided into place
    const std::shared_ptr<ISpyItem> found = field->items.front();
    // A second owner: the map drops its entry once the silhouette has faded out, and `colouring`
    // is still read after that.
    const std::shared_ptr<ISpyItemSil> held = ISpyField::silhouettes.at(found->displayName);
    ISpyItemSil& colouring = *held;
    EXPECT_NEAR(colouring.alpha, 0.25f, 1e-4f);
    EXPECT_NEAR(ISpyField::silhouettes.at(field->items[1]->displayName)->current.x, 510.0f, 1.0f);
    // Set by hand in place of a real find; the next DrawSilhouettes notices the state and starts
    // the colouring.
    found->state = ISpyItem::Leaving;
    field->DrawSilhouettes();
    EXPECT_EQ(colouring.state, ISpyItemSil::ColouringIn);
    float colouredAt = -1.0f, goneAt = -1.0f;
    // About 1.0 s of colouring and 0.8 s of fading fit well within 90 frames, or 3 s. A time left
    // at -1 means the moment was never seen and fails the checks below.
    for (int frame = 1; frame <= 90 && goneAt < 0.0f; ++frame) {
        field->Update(kFrame);
        field->DrawSilhouettes();
        if (colouredAt < 0.0f && colouring.state == ISpyItemSil::FadingOut)
            colouredAt = float(frame) * kFrame;
        if (!ISpyField::silhouettes.count(found->displayName))
            goneAt = float(frame) * kFrame;
    }
    EXPECT_NEAR(colouredAt, 1.0f, 0.1f);
    EXPECT_NEAR(goneAt - colouredAt, 0.8f, 0.1f);
    EXPECT_EQ(colouring.grey, 255);
    ASSERT_EQ(field->items.size(), 3u);
    // The rest now start at 470 and glide left to close the gap.
    EXPECT_EQ(ISpyField::silhouettes.at(field->items[0]->displayName)->targetX, 470.0f);
    Run(6.0f);
    EXPECT_NEAR(ISpyField::silhouettes.at(field->items[0]->displayName)->current.x, 470.0f, 1.0f);
    EXPECT_NEAR(ISpyField::silhouettes.at(field->items[2]->displayName)->current.x, 630.0f, 1.0f);
}

// Nine at most are shown, from 230 in steps of 80; the tenth and later wait
// at 870 until their turn.
TEST_F(LevelKindsTest, NineSilhouettesOrMoreStartAtTwoHundredThirty)
{
    Load(KindLevelText(11), ISpyLevelKind::Silhouette);
    field->DrawSilhouettes();
    for (std::size_t k = 0; k < field->items.size(); ++k) {
        const ISpyItemSil& silhouette = *ISpyField::silhouettes.at(field->items[k]->displayName);
        // The ninth place is 230 + 80 * 8 = 870, the very spot where the later ones wait, so k =
        // 8, 9 and 10 all expect 870. After a single draw `current` already equals the target, so
        // nothing has to glide first.
        EXPECT_EQ(silhouette.targetX, k < 9 ? 230.0f + 80.0f * float(k) : 870.0f) << k;
        EXPECT_EQ(silhouette.current.x, k < 9 ? 230.0f + 80.0f * float(k) : 870.0f) << k;
    }
}

}  // namespace
