/*
 * Loads small hand-written levels through the fixture and checks what the field holds afterwards:
 * objects in file order, items to find, shadows, groups, fish, money, the player's history and
 * textures. The tests join blocks of level XML into one text and pass it to Load, so which blocks
 * are there and in what order is part of the input. The blocks lean on each other by id: sprites
 * and fish name the texture "pic", and the apple names the group "fruit". Settings such as the
 * money spread are set before the load that reads them. Declared textures outlive a test, so the
 * texture tests use ids of their own.
 */
#include "LevelFixture.h"

#include "core/math/Random.h"
#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDeviceScope.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/LevelDescription.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

#include <gmock/gmock.h>
#include <png.h>

#include <algorithm>

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

const char* const kResources =
    "<Resources><Textures2D><texture2D id='pic' path='pic.png'/></Textures2D></Resources>";
// The second wording has no value2. It still takes a place in the second table as "", so both
// lists of the group keep the same length and position 1 means the same wording in each.
const char* const kFirstGroups = "<Groups><Group name='fruit'><numeral value='one fruit' value2='ein Obst'/>"
                                 "<numeral value='two fruits'/></Group></Groups>";
const char* const kSecondGroups = "<Groups><Group name='veg'><numeral value='a vegetable'/></Group></Groups>";
// Shadows before and after their item, one whose item is not on the level,
// a child that is no "Sprite", scenery, a shell and a grouped item.
const char* const kItems =
    "<Items>"
    "<Sprite id='sh1' texture='pic'><attributes type='Shadow' itemId='lamp'/></Sprite>"
    "<Sprite id='bg' texture='pic'/>"
    "<Sprite id='lamp' name='Lamp' texture='pic' x='10' y='20' align='center'>"
    "<text0 value='lamp'/><text0 value='old lamp'/><attributes type='Swing' off_x='3' off_y='-4'/></Sprite>"
    "<Note id='skipped'/>"
    "<Sprite id='sh2' texture='pic'><attributes type='Shadow' itemId='lamp'/></Sprite>"
    "<Sprite id='orphan' texture='pic'><attributes type='Shadow' itemId='nobody'/></Sprite>"
    "<Sprite id='shell1' name='Shell' group='shells' texture='pic' x='50' y='50'><text0 value='shell'/></Sprite>"
    "<Sprite id='apple' name='Apple' group='fruit' texture='pic' x='100'><text0 value='apple'/></Sprite>"
    "<Sprite id='anchor' texture='pic'><attributes type='Empty' fish_anchor='true'/></Sprite>"
    "</Items>";
// The wait time is drawn at random, so the test can only hold it against the lower bound,
// invisibleRnd1 of 2. The second "Fishes" block is there to show that it adds no flock.
const char* const kFishes =
    "<Fishes><Fish textureId='pic' invisibleRnd1='2'><FishTrack numFishes='7'><key x='1' y='2' z='-20'/>"
    "<key x='3'/></FishTrack></Fish></Fishes><Fishes><Fish textureId='pic'/></Fishes>";
TEST_F(LevelLoadTest, TheSceneIsBuiltInFileOrderWithItsRoles)
{
    // The two "Groups" blocks stand on either side of the items, so "fruit" and "veg" are both
    // found only if the blocks are merged.
    Load(std::string(kResources) + kFirstGroups + kItems + kSecondGroups + kFishes);
    EXPECT_THAT(Ids(field->objects), ElementsAre("sh1", "bg", "lamp", "sh2", "orphan", "shell1", "apple", "anchor"));
    // Of the eight objects three are items to find (lamp, shell1, apple); the other five stay
    // plain sprites, still in file order. The indices into sprites further down rest on this
    // order.
    EXPECT_THAT(Ids(field->sprites), ElementsAre("sh1", "bg", "sh2", "orphan", "anchor"));
    ASSERT_EQ(field->allItems.size(), 3u);
    EXPECT_EQ(field->items.size(), 3u);
    EXPECT_EQ(field->listItems.size(), 3u);

    const auto lamp = Item("lamp");
    ASSERT_TRUE(lamp);
    // sh1 comes before the lamp in the file and sh2 after it, so the link cannot depend on the
    // item having been read first.
    EXPECT_THAT(Ids(lamp->shadows), ElementsAre("sh1", "sh2"));
    // The name shown is the first text0 value, not the name attribute, which is "Lamp" with a
    // capital.
    EXPECT_EQ(lamp->displayName, "lamp");
    EXPECT_TRUE(lamp->hasOffset);
    EXPECT_FLOAT_EQ(lamp->offset.x, 3.0f);
    EXPECT_FLOAT_EQ(lamp->offset.y, -4.0f);
    EXPECT_TRUE(field->sprites[0]->hasPivot);  // a swinging item's shadow turns with it
    EXPECT_FALSE(field->sprites[3]->hasPivot);  // the orphan stays plain scenery
    EXPECT_TRUE(field->sprites[4]->isFishAnchor);

    // The shell is counted in a static member of the field and is kept out of the groups, although
    // its sprite carries group='shells'.
    EXPECT_EQ(ISpyField::shellsOnLevel, 1);
    EXPECT_THAT(Ids(field->groups["fruit"]), ElementsAre("apple"));
    EXPECT_EQ(field->groups.count("shells"), 0u);
    // Table 0 takes the value attributes and table 1 the value2 attributes, with "" where value2
    // is absent.
    EXPECT_THAT(field->groupNames[0]["fruit"], ElementsAre("one fruit", "two fruits"));
    EXPECT_THAT(field->groupNames[1]["fruit"], ElementsAre("ein Obst", ""));
    EXPECT_THAT(field->groupNames[0]["veg"], ElementsAre("a vegetable"));
    EXPECT_FLOAT_EQ(field->complexities["lamp"], 1.0f);
    for (const auto& item : field->allItems)
        EXPECT_EQ(item->money, 12) << item->id;  // no spread: exactly the base

    ASSERT_EQ(field->fishFlocks.size(), 1u);  // the first "Fishes" only
    ASSERT_EQ(field->fishFlocks[0].tracks.size(), 1u);
    EXPECT_EQ(field->fishFlocks[0].tracks[0].numFishes, 7);
    EXPECT_EQ(field->fishFlocks[0].tracks[0].keys.size(), 2u);
    EXPECT_GE(field->fishFlocks[0].waitTime, 2.0f);
    EXPECT_EQ(field->resourceGroup, "ISpyLevela");
}

TEST_F(LevelLoadTest, BlocksInAnotherOrderOrGroupsSplitLoadTheSame)
{
    // This load gives the reference. Its ids and names are copied, because the second load fills
    // the same field again.
    Load(std::string(kResources) + kFirstGroups + kItems + kSecondGroups + kFishes);
    const auto objects = Ids(field->objects);
    const auto names = field->groupNames;
    // Only the order of the blocks changes. The sprites keep their order inside "Items", so the
    // list of objects has to come out equal.
    Load(std::string(kFishes) + kSecondGroups + kItems + kFirstGroups + kResources);
    EXPECT_EQ(Ids(field->objects), objects);
    EXPECT_EQ(field->groupNames[0]["fruit"], names[0].at("fruit"));
    EXPECT_EQ(field->groupNames[0]["veg"], names[0].at("veg"));
}

TEST_F(LevelLoadTest, TheWalkThroughNumbersShellsAndDiamondsAndListsNoGroup)
{
    // No "Groups" block is given, so the names checked below come from the walk-through itself.
    Load(std::string(kResources) + kItems, ISpyLevelKind::Designer);
    for (int variant = 0; variant < 2; ++variant) {
        const auto& shells = field->groupNames[std::size_t(variant)]["shells"];
        ASSERT_EQ(shells.size(), 20u);
        EXPECT_EQ(shells.front(), "shells 1");
        EXPECT_EQ(shells.back(), "shells 20");
        // Numbering starts at 1, so index 4 holds "diamonds 5".
        EXPECT_EQ(field->groupNames[std::size_t(variant)]["diamonds"][4], "diamonds 5");
    }
    EXPECT_EQ(ISpyField::shellsOnLevel, 0);
    // No group is chosen in the walk-through; the shell stays to be found.
    EXPECT_TRUE(field->groups.empty());
    // The apple is missing because it belongs to "fruit" and no group was chosen. The order of the
    // items is left open.
    EXPECT_THAT(Ids(std::vector<std::shared_ptr<ISpySprite>>(field->items.begin(), field->items.end())),
                UnorderedElementsAre("lamp", "shell1"));
}

TEST_F(LevelLoadTest, InterestingItemsShowAnAlternativeName)
{
    // Has to be set before Load, which takes the number over into the field and counts it down.
    GameInfoTestAccess::ISpyParameters().setInt("interestingCount", 5);
    Load(std::string(kResources) + kItems);
    EXPECT_EQ(Item("lamp")->displayName, "old lamp");
    EXPECT_EQ(Item("apple")->displayName, "apple");  // a single name is kept
    // Only the lamp has a second name to show, so one of the five is used up and four remain.
    EXPECT_EQ(field->interestingCount, 4);
}

TEST_F(LevelLoadTest, AMoneySpreadStaysWithinBasePlusOrMinusSpread)
{
    // The base is 12, as the scene test shows without a spread, so a spread of 2 allows 10 to 14.
    // The amounts are random, hence several loads.
    GameInfoTestAccess::ISpyParameters().setInt("Money_Random", 2);
    for (int i = 0; i < 5; ++i) {
        Load(std::string(kResources) + kItems);
        for (const auto& item : field->allItems) {
            if (item->group == "fruit")
                continue;  // a shown group's money is shared out by the choice
            EXPECT_GE(item->money, 10);
            EXPECT_LE(item->money, 14);
        }
    }
}

TEST_F(LevelLoadTest, BrokenOrMissingFilesAreLoggedAndLeaveTheFieldClear)
{
    // A null text means that no file is installed for that path. The difficulty file's name is
    // derived from the level's own, b.xml giving b_complex.xml.
    struct Case {
        const char* what;
        std::string path;
        const char* text;
        const char* logged;
    } cases[] = {
        {"no difficulty file", "ISpy/Levels/b.xml", kItems, "b_complex.xml"},
        {"no '/'", "c.xml", kItems, "c.xml"},
        {"bad XML", "ISpy/Levels/a.xml", "<Items><Sprite id='x'></Items>", "a.xml"},
        {"no level file", "ISpy/Levels/missing.xml", nullptr, "missing.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        description.path = c.path;
        if (c.text)
            Install(c.path, c.text);
        // Called directly rather than through Load, so that a case can set its own path and leave
        // the file out.
        field->LoadLevel(description, ISpyLevelKind::Normal, false);
        EXPECT_TRUE(field->objects.empty());
        EXPECT_TRUE(field->allItems.empty());
        EXPECT_THAT(Log(), HasSubstr(c.logged));
    }
}

TEST_F(LevelLoadTest, TheHistoryOfThePlayerAndLevelIsReadAndSaved)
{
    // The count of 3 below adds up like this: this load places the lamp once, AddItem makes it
    // two, both are saved, and the second load reads two and adds its own placing.
    Load(std::string(kResources) + kItems);
    EXPECT_EQ(field->levelState.path, UserDataFolder + "levels/" + gameInfo.GetUniqueName() + "_a.dat");
    field->levelState.AddItem("lamp");
    field->SaveLevelState();
    Load(std::string(kResources) + kItems);
    // The two saved placings read back, and this load's placing added.
    EXPECT_EQ(field->levelState.GetItemCount("lamp"), 3);

    description.id = "../a";  // never a path out of the folder
    Load(std::string(kResources) + kItems);
    EXPECT_EQ(field->levelState.path, "");
}

TEST_F(LevelLoadTest, TexturesAreUploadedOnceThenReloaded)
{
    // An id no other test declares: declared textures stay for the run.
    Load("<Resources><Textures2D><texture2D id='onlyHere' path='pic.png'/></Textures2D></Resources>");
    EXPECT_THAT(Log(), HasSubstr("UploadGroup:"));
    // Has to be checked before the message below, which puts this very text into the log.
    EXPECT_THAT(Log(), Not(HasSubstr("ReloadGroup:")));
    EXPECT_TRUE(Core::resourceManager.HasTexture("onlyHere"));
    field->AcceptMessage(Message("LoadLevelTextures"));
    EXPECT_THAT(Log(), HasSubstr("ReloadGroup:"));
}

TEST_F(LevelLoadTest, ALevelsPictureReplacesAnEarlierLevelsPictureOfTheSameId)
{
    // A picture of 32 by 4 pixels with four bytes each, 512 bytes in all. Its width tells it apart
    // from pic.png.
    std::vector<std::uint8_t> pixels(32 * 4 * 4, 0xFF);
    PictureWriters::WritePng(install.File("wide.png"), 32, 4, PNG_COLOR_TYPE_RGBA, 8, pixels);
    // Ids no other test declares: declared textures stay for the run.
    Load("<Resources><Textures2D><texture2D id='sceneBg' path='pic.png'/></Textures2D></Resources>");
    ASSERT_NE(Core::resourceManager.GetTexture("sceneBg"), nullptr);
    EXPECT_EQ(Core::resourceManager.GetTexture("sceneBg")->path, "pic.png");

    // A new id and path make the next load another level. Its difficulty file is installed first,
    // since a level without one leaves the field clear.
    description.id = "b";
    description.path = "ISpy/Levels/b.xml";
    Install("ISpy/Levels/complex/b_complex.xml", kComplexities);
    Load("<Resources><Textures2D><texture2D id='sceneBg' path='wide.png'/></Textures2D></Resources>");
    Render::Texture* background = Core::resourceManager.GetTexture("sceneBg");
    EXPECT_EQ(background->path, "wide.png");
    // The path alone could change without a new upload; the width shows that the picture itself
    // was replaced.
    EXPECT_EQ(background->GetImageRect().width, 32) << "the second level's own picture is uploaded";
}

}  // namespace
