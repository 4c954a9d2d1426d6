// The choice of the items to find on a level load, seeded.
#include "FieldFixture.h"

#include "common/UserDataFolder.h"
#include "core/math/Random.h"
#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDeviceScope.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyItemString.h"
#include "hiddenobject/ISpyStringStripe.h"
#include "hiddenobject/LevelDescription.h"

#include <gmock/gmock.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>

namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

struct Object {
    std::string id;
    std::string group;  // empty for a single item
};

// A level file of findable objects, each with one picture, and the groups'
// wordings ("<group> n" for n members, up to `wordings` each).
std::string LevelText(std::initializer_list<Object> objects, int wordings = 5)
{
    std::string text = "<Resources><Textures2D><texture2D id='pic' path='pic.png'/></Textures2D></Resources><Groups>";
    for (const char* group : {"fruit", "veg", "diamonds", "pair"}) {
        text += std::string("<Group name='") + group + "'>";
        for (int n = 1; n <= wordings; ++n)
            text += std::string("<numeral value='") + group + " " + std::to_string(n) + "'/>";
        text += "</Group>";
    }
    text += "</Groups><Items>";
    for (const Object& object : objects) {
        text += "<Sprite id='" + object.id + "' name='" + object.id + "' texture='pic'";
        if (!object.group.empty())
            text += " group='" + object.group + "'";
        text += "><text0 value='" + object.id + "'/></Sprite>";
    }
    return text + "</Items>";
}

class ItemChoiceTest : public FieldTest {
protected:
    ItemChoiceTest()
    {
        std::vector<std::uint8_t> pixels(16 * 8 * 4, 0xFF);
        PictureWriters::WritePng(install.File("pic.png"), 16, 8, PNG_COLOR_TYPE_RGBA, 8, pixels);
        description.id = "a";
        description.path = "ISpy/Levels/a.xml";
        Install("ISpy/Levels/complex/a_complex.xml", "<root/>");
        VariableSet& parameters = GameInfoTestAccess::ISpyParameters();
        parameters.setInt("Money_Base", 12);
        parameters.setInt("Money_Random", 0);
        parameters.setInt("itemsToFind", 4);
        parameters.setInt("groupsOnLevel", 1);
        parameters.setFloat("Group_Coeff", 1.0f);
        parameters.setFloat("complexMin", 0.0f);
        parameters.setFloat("complexMax", 1.0f);
        parameters.setInt("Diamonds_On_Level", 2);
        Core::SeedRand(5);
        ISpyField::playSample = [this](const std::string& id) { samples.push_back(id); };
    }
    ~ItemChoiceTest() override
    {
        field->Clear();
        GameInfoTestAccess::ISpyParameters().reset();
        ISpyField::playSample = [](const std::string&) {};
    }

    void Load(const std::string& text, int kind = ISpyLevelKind::Normal, bool restart = false)
    {
        Install(description.path, text);
        field->LoadLevel(description, kind, restart);
    }

    std::vector<std::string> ItemIds() const
    {
        std::vector<std::string> ids;
        for (const auto& item : field->items)
            ids.push_back(item->id);
        return ids;
    }
    // The player's history of the level as a level end would leave it.
    static LevelStateStore History()
    {
        std::filesystem::create_directories(UserDataFolder + "levels");
        LevelStateStore history;
        history.Load(LevelStatePath(gameInfo.GetUniqueName(), "a"), levelStateVersion);
        history.Clear();
        return history;
    }
    bool InScene(const std::string& id) const
    {
        return std::any_of(field->objects.begin(), field->objects.end(),
                           [&](const auto& object) { return object->id == id; });
    }
    std::vector<std::string> Groups() const
    {
        std::vector<std::string> names;
        for (const auto& group : field->groups)
            names.push_back(group.first);
        return names;
    }

    RecordingDeviceScope recording;
    LevelDescription description;
    std::vector<std::string> samples;
};

// A group of two is a variant pair: five loads show the first member, the
// sixth (history count 5) the second; the other member leaves the scene.
TEST_F(ItemChoiceTest, AVariantPairShowsItsSecondMemberFromTheSixthLoad)
{
    struct Case {
        int count;
        const char* kept;
        const char* removed;
    };
    for (const Case& c : {Case{-1, "p1", "p2"}, Case{4, "p1", "p2"}, Case{5, "p2", "p1"}}) {
        LevelStateStore history = History();
        for (int i = 0; i < c.count; ++i)
            history.AddGroup("pair");
        history.AddItem("x");
        history.Save();
        Load(LevelText({{"s1", ""}, {"p1", "pair"}, {"p2", "pair"}}));
        SCOPED_TRACE(c.count);
        EXPECT_THAT(ItemIds(), UnorderedElementsAre("s1", c.kept));
        EXPECT_FALSE(InScene(c.removed));
        EXPECT_TRUE(field->groups.empty());
        EXPECT_EQ(field->levelState.GetGroupCount("pair"), std::max(c.count, 0) + 1);
    }
}

// A group once shown is not shown on the next load: its members stay as
// scenery that cannot be found.
TEST_F(ItemChoiceTest, AShownGroupIsHiddenOnTheNextLoad)
{
    const std::string level = LevelText({{"s1", ""}, {"f1", "fruit"}, {"f2", "fruit"}, {"f3", "fruit"}});
    Load(level);
    EXPECT_THAT(Groups(), UnorderedElementsAre("fruit"));
    EXPECT_EQ(ISpyField::itemsToFind, 4 + 3 - 1);  // one entry, three finds
    field->SaveLevelState();
    Load(level);
    EXPECT_TRUE(field->groups.empty());
    EXPECT_THAT(ItemIds(), UnorderedElementsAre("s1"));
    EXPECT_TRUE(InScene("f1"));
}

// Four loads in five hide the diamonds; the fifth may show them, which
// starts the count again.
TEST_F(ItemChoiceTest, TheDiamondsShowOnceInFiveLoads)
{
    const std::string level =
        LevelText({{"s1", ""}, {"d1", "diamonds"}, {"d2", "diamonds"}, {"d3", "diamonds"}, {"f1", "fruit"}});
    gameInfo.setLocalInt("DiamondsNotShown", 4);
    Load(level);
    EXPECT_EQ(gameInfo.getLocalInt("DiamondsNotShown", -1), 5);
    EXPECT_EQ(field->groups.count("diamonds"), 0u);
    EXPECT_FALSE(InScene("d1"));
    Load(level, ISpyLevelKind::Normal, true);  // a restart keeps the history: the fruit may show again
    EXPECT_THAT(Groups(), UnorderedElementsAre("diamonds", "fruit"));  // one group more than the two allowed
    EXPECT_EQ(field->groups["diamonds"].size(), 2u);  // "Diamonds_On_Level"
    EXPECT_EQ(gameInfo.getLocalInt("DiamondsNotShown", -1), 0);
}

TEST_F(ItemChoiceTest, FourShellsKeepThree)
{
    Load(LevelText({{"s1", ""}, {"c1", "shells"}, {"c2", "shells"}, {"c3", "shells"}, {"c4", "shells"}}));
    const auto ids = ItemIds();
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](const std::string& id) { return id[0] == 'c'; }), 3);
    EXPECT_EQ(ISpyField::shellsOnLevel, 3);
}

// With a purchase list for the level and the player's level number every
// group is shown and the items are exactly those listed, with the shells.
TEST_F(ItemChoiceTest, APurchaseListShowsEveryGroupAndExactlyItsItems)
{
    gameInfo.setLocalInt("AbsoluteLevelNumber", 2);
    field->purchaseLists = {PurchaseList{"a", 1, {"s1"}}, PurchaseList{"b", 2, {"s1"}},
                            PurchaseList{"a", 2, {"s2", "s4", "f1", "f2", "f3"}}};
    Load(LevelText({{"s1", ""}, {"s2", ""}, {"s3", ""}, {"s4", ""}, {"s5", ""}, {"f1", "fruit"}, {"f2", "fruit"},
                    {"f3", "fruit"}, {"v1", "veg"}, {"v2", "veg"}, {"v3", "veg"}, {"c1", "shells"}}));
    EXPECT_THAT(Groups(), UnorderedElementsAre("fruit", "veg"));
    EXPECT_THAT(ItemIds(), UnorderedElementsAre("s2", "s4", "f1", "f2", "f3", "c1"));
    EXPECT_EQ(ISpyField::itemsToFind, 4);  // the parameter alone
}

// Gold rush lists every item (before thinning), writes no history and,
// like the diver level, shows no group: grouped items stay as scenery and
// the shells leave the scene.
TEST_F(ItemChoiceTest, GoldRushAndDiverShowNoGroup)
{
    const std::string level =
        LevelText({{"s1", ""}, {"s2", ""}, {"f1", "fruit"}, {"f2", "fruit"}, {"f3", "fruit"}, {"c1", "shells"}});
    for (int kind : {ISpyLevelKind::GoldRush, ISpyLevelKind::Diver}) {
        SCOPED_TRACE(kind);
        Load(level, kind);
        EXPECT_TRUE(field->groups.empty());
        EXPECT_THAT(ItemIds(), UnorderedElementsAre("s1", "s2"));
        EXPECT_TRUE(InScene("f1"));
        EXPECT_FALSE(InScene("c1"));
        EXPECT_EQ(ISpyField::shellsOnLevel, 0);
        // The diver lists its first set; the gold rush has a counter instead.
        EXPECT_EQ(ISpyField::itemStrings.size(), kind == ISpyLevelKind::Diver ? 2u : 0u);
    }
    EXPECT_EQ(ISpyField::itemsToFind, 30);  // the diver's
    Load(level, ISpyLevelKind::GoldRush);
    EXPECT_EQ(ISpyField::itemsToFind, 6);
    EXPECT_EQ(field->levelState.GetSize(), 0);
}

TEST_F(ItemChoiceTest, ARestartChangesNoCount)
{
    const std::string level = LevelText({{"s1", ""}, {"s2", ""}, {"f1", "fruit"}, {"f2", "fruit"}, {"f3", "fruit"}});
    Load(level);
    field->SaveLevelState();
    const std::vector<LevelStateEntry> saved = field->levelState.entries;
    Load(level, ISpyLevelKind::Normal, true);
    ASSERT_EQ(field->levelState.entries.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(field->levelState.entries[i].count, saved[i].count) << saved[i].value;
}

// Single items beyond the finds are thinned: those placed before go first.
TEST_F(ItemChoiceTest, ThinningDropsTheItemsPlacedBeforeFirst)
{
    LevelStateStore history = History();
    for (const char* placed : {"s1", "s2", "s3"}) {
        history.AddItem(placed);
        history.AddItem(placed);
    }
    history.Save();
    Load(LevelText({{"s1", ""}, {"s2", ""}, {"s3", ""}, {"s4", ""}, {"s5", ""}, {"s6", ""}, {"s7", ""}}));
    EXPECT_THAT(ItemIds(), UnorderedElementsAre("s4", "s5", "s6", "s7"));
    EXPECT_EQ(field->listItems.size(), 4u);
    EXPECT_EQ(field->levelState.GetItemCount("s4"), 1);
    EXPECT_EQ(field->levelState.GetItemCount("s1"), 2);
    EXPECT_THAT(samples, testing::Contains("ispy_level_start"));
}

// The list entries of a group: one entry under the group's name and one
// stripe under each wording; a group with fewer wordings than members is
// logged and uses its last.
TEST_F(ItemChoiceTest, AGroupHasOneEntryAndAStripeUnderEachWording)
{
    Load(LevelText({{"s1", ""}, {"f1", "fruit"}, {"f2", "fruit"}, {"f3", "fruit"}}));
    std::vector<std::string> entries, stripes;
    for (const auto& entry : ISpyField::itemStrings)
        entries.push_back(entry.first);
    for (const auto& stripe : ISpyField::itemStripes)
        stripes.push_back(stripe.first);
    EXPECT_THAT(entries, UnorderedElementsAre("s1", "fruit"));
    EXPECT_THAT(stripes, UnorderedElementsAre("s1", "fruit 1", "fruit 2", "fruit 3"));
    EXPECT_EQ(ISpyField::itemStripes["fruit 1"], ISpyField::itemStripes["fruit 3"]);

    Load(LevelText({{"s1", ""}, {"v1", "veg"}, {"v2", "veg"}, {"v3", "veg"}}, 2), ISpyLevelKind::Normal, true);
    EXPECT_THAT(Log(), HasSubstr("\"veg\" has 2 wordings for 3 members"));
    EXPECT_EQ(ISpyField::itemStripes.count("veg 2"), 1u);
}

}  // namespace
