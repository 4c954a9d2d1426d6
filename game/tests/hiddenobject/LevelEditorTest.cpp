/*
 * Checks the level editor from message to result: a command, key, click or wheel step reaches the
 * field, which changes its objects, their XML and their windows, and saving carries the XML to the
 * level file. Objects, property windows and the selected index run in parallel, so many tests
 * compare all three after a change. Saving is judged by the file read back, including what must
 * stay untouched. Tests that replace the window maker do so before loading, because the windows
 * are built then, and put it back at their end.
 */
#include "LevelEditorFixture.h"

#include "core/Xml.h"
#include "core/messages/Message.h"
#include "editors/EditCell.h"
#include "editors/EditPropertyDesc.h"
#include "editors/HiddenObjectEditorRegistration.h"
#include "hiddenobject/ISpyEditor.h"
#include "hiddenobject/ISpyEditorCells.h"
#include "hiddenobject/ISpyEditorWindows.h"
#include "hiddenobject/ISpyEditorXml.h"
#include "fixtures/HeldKey.h"
#include "fixtures/QueuedMessages.h"
#include "state/GameInfo.h"
#include "widgets/MessageVariables.h"
#include "support/TempDir.h"
#include "support/TextMatch.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Saves a level with all four blocks and compares the result block by block with the text it was
// loaded from. Resources and Fishes must print the same, while Items and Groups are rebuilt from
// the field.
TEST_F(LevelEditorTest, SaveLevelRewritesOnlyItemsAndGroupsAndKeepsTheOldFile)
{
    const std::string original = std::string(kEditedResources) + kEditedGroups + kEditedItems + kEditedFishes;
    LoadForEditing(original);
    Xml::TiXmlDocument before;
    before.Parse(original.c_str());
    field->groupNames[0]["veg"] = {"a vegetable"};
    // The new group gets an empty list in the second language, so its numeral must be written
    // without value2 rather than with an empty one.
    field->groupNames[1]["veg"] = {};

    Command("SaveLevel");

    // The backup holds the text from before the save, byte for byte.
    EXPECT_EQ(TestSupport::ReadWholeFile(install.File(description.path) + ".bak"), original);
    Xml::TiXmlDocument after;
    Xml::TiXmlElement* items = Block(after, "Items");
    ASSERT_TRUE(items);
    EXPECT_EQ(Print(after.FirstChildElement("Resources")), Print(before.FirstChildElement("Resources")));
    EXPECT_EQ(Print(after.FirstChildElement("Fishes")), Print(before.FirstChildElement("Fishes")));
    std::vector<std::string> ids, names;
    for (Xml::TiXmlElement* sprite = items->FirstChildElement("Sprite"); sprite;
         sprite = sprite->NextSiblingElement("Sprite")) {
        ids.push_back(sprite->Attribute("id"));
        names.push_back(sprite->Attribute("name") ? sprite->Attribute("name") : "(none)");
    }
    EXPECT_THAT(ids, ElementsAre("bg", "lamp", "apple"));
    // The saved name is the first text0 value, so "Lamp" becomes "lamp" and "Apple" becomes
    // "apple". The background has no name and must not gain one.
    EXPECT_THAT(names, ElementsAre("(none)", "lamp", "apple"));
    // The lamp, named by its first name, is written tidied; the background,
    // which the editor left as it was, as the file has it.
    const Xml::TiXmlElement* lamp = items->FirstChildElement("Sprite")->NextSiblingElement("Sprite");
    // The lamp's x of 12.7 is written as 12, while the background below keeps its 1.5.
    EXPECT_STREQ(lamp->Attribute("x"), "12");
    EXPECT_STREQ(lamp->Attribute("angle"), "15");
    EXPECT_EQ(Print(items->FirstChildElement("Sprite")), Print(before.FirstChildElement("Items")->FirstChildElement("Sprite")));

    const Xml::TiXmlElement* groups = after.FirstChildElement("Groups");
    ASSERT_TRUE(groups);
    std::vector<std::string> numerals;
    for (const Xml::TiXmlElement* group = groups->FirstChildElement("Group"); group;
         group = group->NextSiblingElement("Group"))
        for (const Xml::TiXmlElement* numeral = group->FirstChildElement("numeral"); numeral;
             numeral = numeral->NextSiblingElement("numeral"))
            numerals.push_back(std::string(group->Attribute("name")) + ":" + numeral->Attribute("value") + "/" +
                               (numeral->Attribute("value2") ? numeral->Attribute("value2") : "(none)"));
    // A second wording is written where the file had one or the designer gave one.
    EXPECT_THAT(numerals, ElementsAre("fruit:one fruit/ein Obst", "fruit:two fruits/(none)", "veg:a vegetable/(none)"));
}

// A level file as people keep them: a declaration, a comment, blocks indented
// differently, objects and groups on one line each, the groups in no order
// of their names, attributes the editor would tidy.
const char* const kLaidOutLevel =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- a scene -->\n"
    "<Resources>\n"
    "  <Textures2D>\n"
    "    <texture2D id=\"pic\" path=\"pic.png\"/>\n"
    "  </Textures2D>\n"
    "</Resources>\n"
    "<Groups>\n"
    "  <Group name=\"veg\"><numeral value=\"a carrot\"/></Group>\n"
    "  <Group name=\"fruit\"><numeral value=\"one fruit\" value2=\"ein Obst\"/><numeral value=\"two fruits\"/></Group>\n"
    "</Groups>\n"
    "<Items>\n"
    "    <Sprite id=\"bg\" texture=\"pic\" x=\"0.5\" y=\"0\" color=\"#FFFFFFFF\" mouse_enabled=\"false\"/>\n"
    "    <Sprite id=\"lamp\" name=\"Lamp\" texture=\"pic\" x=\"100\" y=\"200\" align=\"center\"><text0 value=\"Lamp\"/></Sprite>\n"
    "    <Sprite id=\"apple\" name=\"Apple\" group=\"fruit\" texture=\"pic\" x=\"300\" y=\"200\"><text0 value=\"Apple\"/></Sprite>\n"
    "</Items>\n";

// Saved as loaded, the file stays byte for byte; a moved object changes its
// line alone, and its x alone.
TEST_F(LevelEditorTest, ASaveChangesOnlyTheLinesOfWhatTheDesignerChanged)
{
    // Here the name attributes already equal the first names and the lamp's and apple's positions
    // are whole numbers, so tidying has nothing to change in them. The groups stand as veg, then
    // fruit, so writing them in sorted order would show in the diff.
    LoadForEditing(kLaidOutLevel);
    Command("SaveLevel");
    EXPECT_EQ(TestSupport::PlainDiff(kLaidOutLevel, LevelText()), "");

    Key(-34);  // Page Down: from the background to the lamp
    ASSERT_EQ(field->editor->GetShown(), Item("lamp"));
    // The arrow keys move the shown object in UpdateArrows. One update of 0.02 seconds with the
    // right arrow held takes x from 100 to 101, and the key is held just for this block.
    field->editor->arrowsEnabled = true;
    {
        HeldKey right(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
        field->editor->UpdateArrows(0.02f);
    }
    Command("SaveLevel");
    EXPECT_EQ(TestSupport::PlainDiff(kLaidOutLevel, LevelText()),
              "-    <Sprite id=\"lamp\" name=\"Lamp\" texture=\"pic\" x=\"100\" y=\"200\" align=\"center\"><text0 value=\"Lamp\"/></Sprite>\n"
              "+    <Sprite id=\"lamp\" name=\"Lamp\" texture=\"pic\" x=\"101\" y=\"200\" align=\"center\"><text0 value=\"Lamp\"/></Sprite>\n");
}

// The item choice keeps three of five shells for play; the editor saves the
// scene the designer placed, twice, with its shadows in their places, and the
// file keeps its permissions.
TEST_F(LevelEditorTest, SaveLevelWritesTheObjectsTheItemChoiceRemoved)
{
    // Each shell is followed by its shadow, so the level has 12 objects: the background, five
    // shells, five shadows and the apple. The pairs make a wrong place in the saved order visible.
    std::string shells;
    for (const char* id : {"s1", "s2", "s3", "s4", "s5"})
        shells += std::string("<Sprite id='") + id + "' name='Shell' group='shells' texture='pic' x='50'>"
                  "<text0 value='shell'/></Sprite><Sprite id='shadow_" + id + "' texture='pic'>"
                  "<attributes type='Shadow' itemId='" + id + "'/></Sprite>";
    const std::string original = std::string(kEditedResources) + "<Items><Sprite id='bg' texture='pic'/>" + shells +
                                 "<Sprite id='apple' name='Apple' texture='pic' x='100'><text0 value='apple'/>"
                                 "</Sprite></Items>";
    // The count is taken before the editor mode message, while the objects are those left for
    // play: 12 less two shells and their two shadows gives 8.
    Load(original);
    std::filesystem::permissions(install.File(description.path), std::filesystem::perms(0644));
    ASSERT_EQ(field->objects.size(), 8u) << "two shells and their shadows left out for play";
    field->AcceptMessage(Message("EnableEditorMode"));
    const std::vector<std::string> everyObject = {"bg", "s1", "shadow_s1", "s2", "shadow_s2", "s3", "shadow_s3",
                                                  "s4", "shadow_s4", "s5", "shadow_s5", "apple"};
    // The second save starts from a field that has already been saved once. It would show objects
    // lost after the first save, or the removed ones written twice.
    for (int save = 0; save < 2; ++save) {
        Command("SaveLevel");
        Xml::TiXmlDocument after;
        Xml::TiXmlElement* items = Block(after, "Items");
        ASSERT_TRUE(items);
        std::vector<std::string> ids;
        for (Xml::TiXmlElement* sprite = items->FirstChildElement("Sprite"); sprite;
             sprite = sprite->NextSiblingElement("Sprite"))
            ids.push_back(sprite->Attribute("id"));
        EXPECT_EQ(ids, everyObject) << "save " << save;
        EXPECT_EQ(std::filesystem::status(install.File(description.path)).permissions(),
                  std::filesystem::perms(0644));
    }
    Xml::TiXmlDocument backup;
    // The loaded text and the file written by the first save both have 12 sprites, so the backup
    // must have 12 whichever of them it holds.
    backup.Parse(TestSupport::ReadWholeFile(install.File(description.path) + ".bak").c_str());
    int backedUp = 0;
    for (Xml::TiXmlElement* sprite = backup.FirstChildElement("Items")->FirstChildElement("Sprite"); sprite;
         sprite = sprite->NextSiblingElement("Sprite"))
        ++backedUp;
    EXPECT_EQ(backedUp, 12);
}

// A swinging lamp with a shadow, the lamp selected in the editor.
class EditedLampTest : public LevelEditorTest {
protected:
    // The shadow stands 10 to the right of the lamp and 10 above it, at (110, 190) against (100,
    // 200), so a move that keeps them together can be checked by numbers. A failed selection here
    // stops the test before its body runs.
    void SetUp() override
    {
        LoadForEditing(std::string(kEditedResources) +
                       "<Items><Sprite id='bg' texture='pic'/>"
                       "<Sprite id='lamp' name='Lamp' texture='pic' x='100' y='200'><text0 value='lamp'/>"
                       "<attributes type='Swing' off_x='3' off_y='-4'/></Sprite>"
                       "<Sprite id='lamp_shadow' texture='pic' x='110' y='190'>"
                       "<attributes type='Shadow' itemId='lamp'/></Sprite></Items>");
        Key(-34);  // Page Down: from the background to the lamp
        ASSERT_EQ(field->editor->GetShown(), Item("lamp"));
    }

    // Saves the level and parses the written file into the document that Saved searches, so it has
    // to be called before Saved.
    void Save()
    {
        Command("SaveLevel");
        saved.Parse(LevelText().c_str());
    }
    // Finds a sprite by id in the parsed file; null when none has it. The element belongs to the
    // document below.
    const Xml::TiXmlElement* Saved(const char* id) const
    {
        for (const Xml::TiXmlElement* sprite = saved.FirstChildElement("Items")->FirstChildElement("Sprite"); sprite;
             sprite = sprite->NextSiblingElement("Sprite"))
            if (sprite->Attribute("id") == std::string(id))
                return sprite;
        return nullptr;
    }

    Xml::TiXmlDocument saved;
};

// With Ctrl held, a click sets the shown object's edit point instead of selecting. The offset is
// the click less the object's position: (600, 400) less (100, 200) gives (500, 200). Saving must
// then replace the off_x of 3 and off_y of -4 in the Swing attributes.
TEST_F(EditedLampTest, CtrlClickMovesTheEditPointOfTheShownObject)
{
    {
        HeldKey control(SDL_SCANCODE_LCTRL, SDLK_LCTRL);
        EXPECT_TRUE(field->MouseDown(IPoint(600, 400)));
    }
    EXPECT_EQ(field->editor->GetShown(), Item("lamp")) << "the click selects nothing else";
    EXPECT_FLOAT_EQ(Item("lamp")->offset.x, 500.0f);
    EXPECT_FLOAT_EQ(Item("lamp")->offset.y, 200.0f);
    Save();
    const Xml::TiXmlElement* lamp = Saved("lamp");
    ASSERT_TRUE(lamp);
    EXPECT_STREQ(lamp->FirstChildElement("attributes")->Attribute("off_x"), "500");
    EXPECT_STREQ(lamp->FirstChildElement("attributes")->Attribute("off_y"), "200");
}

// The lamp alone is moved by the arrow, yet both are saved one pixel further right: 100 becomes
// 101 and the shadow's 110 becomes 111. The shadow's y stays 190, so the distance between them is
// kept.
TEST_F(EditedLampTest, AMovedObjectIsSavedWithItsShadowMovedAlike)
{
    field->editor->arrowsEnabled = true;
    {
        HeldKey right(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
        field->editor->UpdateArrows(0.02f);
    }
    field->AcceptMessage(Message("SetEValue", "only_general"));
    Save();
    const Xml::TiXmlElement* lamp = Saved("lamp");
    const Xml::TiXmlElement* shadow = Saved("lamp_shadow");
    ASSERT_TRUE(lamp && shadow);
    EXPECT_STREQ(lamp->Attribute("x"), "101");
    EXPECT_STREQ(shadow->Attribute("x"), "111");
    EXPECT_STREQ(shadow->Attribute("y"), "190");
}

// The level is loaded without a Groups block, so there is nothing to replace. The new block must
// come last in the file, with Items still there.
TEST_F(LevelEditorTest, SaveGroupsAppendsAMissingBlockAtTheEnd)
{
    LoadForEditing(std::string(kEditedResources) + kEditedItems);
    field->groupNames[0]["fruit"] = {"a fruit"};
    field->groupNames[1]["fruit"] = {"ein Obst"};
    field->AcceptMessage(Message("SaveGroups"));
    Xml::TiXmlDocument after;
    ASSERT_TRUE(Block(after, "Groups"));
    EXPECT_EQ(after.LastChild()->ValueStr(), "Groups");
    EXPECT_TRUE(after.FirstChildElement("Items"));
}

// A directory standing at the backup's path makes the backup fail. Both saving commands must then
// stop before they touch the level file, since its old text would be kept nowhere else.
TEST_F(LevelEditorTest, AFailedWriteLeavesTheLevelFileAsItWas)
{
    const std::string original = std::string(kEditedResources) + kEditedItems;
    LoadForEditing(original);
    std::filesystem::create_directories(install.File(description.path) + ".bak");  // the backup cannot be written
    // With the apple gone from the field, a save that went through would give a different file, so
    // the comparison below cannot pass by chance.
    field->objects.pop_back();
    Command("SaveLevel");
    field->AcceptMessage(Message("SaveGroups"));
    EXPECT_EQ(LevelText(), original);
}

// Objects loaded outside developer mode do not keep their XML, so there is nothing to write them
// from. Switching the editor on afterwards does not bring it back, and the save must leave the
// file alone.
TEST_F(LevelEditorTest, ObjectsReadOutsideDeveloperModeAreNotSaved)
{
    gameInfo.setGlobalBool("DevMode", false);
    // This has to come before the load: the message would otherwise turn developer mode on again
    // and the objects would keep their XML.
    field->SetEditorOn(false);  // with the editor on every message sets "DevMode"
    Load(std::string(kEditedResources) + kEditedItems);
    const std::string original = LevelText();
    field->SetEditorOn(true);
    Command("SaveLevel");
    EXPECT_EQ(LevelText(), original);
}

TEST_F(LevelEditorTest, TheEditorXmlIsNormalisedAndNamed)
{
    LoadForEditing(std::string(kEditedResources) + kEditedItems);
    ISpySprite& lamp = *field->objects[1];
    // The first language now has three names and the second still has one. Writing pads the
    // shorter list with empty texts, which gives "Lampe", "" and "", so that both lists are
    // equally long.
    lamp.names[0].push_back("lamp post");
    lamp.WriteNamesToXml();
    std::vector<std::string> text1;
    for (const Xml::TiXmlElement* child = lamp.element->FirstChildElement("text1"); child;
         child = child->NextSiblingElement("text1"))
        text1.push_back(child->Attribute("value"));
    EXPECT_THAT(text1, ElementsAre("Lampe", "", ""));
    EXPECT_STREQ(lamp.element->Attribute("name"), "lamp");
    // The names stay where they were among the children; an object named
    // in one language only gains no second list.
    std::vector<std::string> children;
    for (const Xml::TiXmlElement* child = lamp.element->FirstChildElement(); child; child = child->NextSiblingElement())
        children.push_back(child->ValueStr());
    EXPECT_THAT(children, ElementsAre("text0", "text0", "text0", "text1", "text1", "text1", "attributes"));
    // The apple has text0 names alone, so no padding is made for a language it never had.
    ISpySprite& apple = *field->objects[2];
    apple.WriteNamesToXml();
    EXPECT_EQ(apple.element->FirstChildElement("text1"), nullptr);
    EXPECT_NE(apple.element->FirstChildElement("text0"), nullptr);

    const Xml::TiXmlElement* normal = lamp.GetNormalizedXml();
    EXPECT_STREQ(normal->Attribute("x"), "12");
    EXPECT_STREQ(normal->Attribute("y"), "3");
    EXPECT_STREQ(normal->Attribute("angle"), "15");
    EXPECT_STREQ(normal->Attribute("xZoom"), "2");

    ISpySprite& background = *field->objects[0];
    const std::string beforeEdit = Print(background.element.get());
    background.SetEditPoint(FPoint(40.0f, 50.0f));  // no pivot: nothing changes
    EXPECT_EQ(Print(background.element.get()), beforeEdit);
    EXPECT_FALSE(background.hasOffset);

    // The edit point is given in field coordinates and stored relative to the object's position.
    // The 5.4 is written as 5 and the -2.6 as -3, so the fraction is not just cut off towards
    // zero, which would give -2.
    lamp.SetEditPoint(lamp.display->position + FPoint(5.4f, -2.6f));
    EXPECT_STREQ(lamp.element->FirstChildElement("attributes")->Attribute("off_x"), "5");
    EXPECT_STREQ(lamp.element->FirstChildElement("attributes")->Attribute("off_y"), "-3");
}

// The editor keeps an object as a TinyXML element, while the loader reads rapidxml nodes. The copy
// turns one into the other, and the id and the child attributes must survive it. The nodes are
// used while the copy lives.
TEST_F(LevelEditorTest, TheCopyOfAnObjectParsesAsTheLoaderReadsIt)
{
    LoadForEditing(std::string(kEditedResources) + kEditedItems);
    TmpObjectDocument copy(*field->objects[1]->element);
    ASSERT_TRUE(copy.GetElement());
    EXPECT_EQ(std::string(copy.GetElement()->first_attribute("id")->value()), "lamp");
    EXPECT_TRUE(copy.GetElement()->first_node("attributes"));
}

// Page Up and Page Down move the selection and wrap at both ends. Home and End move the selected
// object itself one place earlier or later in the list and stop at the ends; its window and the
// selection go with it.
TEST_F(LevelEditorTest, SelectionKeysWrapAndMoveTheObjectWithItsWindow)
{
    LoadForEditing(std::string(kEditedResources) + kEditedItems);
    ASSERT_THAT(WindowIds(), ElementsAre("bg", "lamp", "apple"));
    const int kPageUp = -33, kPageDown = -34, kEnd = -35, kHome = -36;

    field->selectedObject = 2;
    Key(kPageDown);
    EXPECT_EQ(field->selectedObject, 0);
    EXPECT_EQ(field->editor->GetSprite(), field->objects[0]);
    // With nothing selected, Page Up goes to the last object.
    field->selectedObject = -1;
    Key(kPageUp);
    EXPECT_EQ(field->selectedObject, 2);

    Key(kEnd);  // the last: nothing
    field->selectedObject = 0;
    Key(kHome);  // the first: nothing
    EXPECT_THAT(Ids(field->objects), ElementsAre("bg", "lamp", "apple"));
    // From index 0, End swaps the background with the lamp behind it. The selected index becomes
    // 1, so the background stays selected.
    Key(kEnd);
    EXPECT_EQ(field->selectedObject, 1);
    EXPECT_THAT(Ids(field->objects), ElementsAre("lamp", "bg", "apple"));
    EXPECT_THAT(WindowIds(), ElementsAre("lamp", "bg", "apple"));

    ISpyEditorSettings::showGeneralWindow = false;  // the keys wait for the general window
    Key(kPageDown);
    EXPECT_EQ(field->selectedObject, 1);
}

// The cell_delete command opens the question, and DeleteObject is the command that removes the
// selected object. Its window goes with it, and the selection stays within the list: deleting
// index 2 of three leaves index 1.
TEST_F(LevelEditorTest, DeletingAsksOnlyWithTwoObjectsAndKeepsTheWindowsInStep)
{
    LoadForEditing(std::string(kEditedResources) + kEditedItems);
    field->selectedObject = 2;
    Command("cell_delete");
    ASSERT_TRUE(field->questionBox->IsShown());
    EXPECT_EQ(field->questionBox->GetQuestion(), "Do you want delete object?");
    Command("DeleteObject");
    EXPECT_EQ(field->selectedObject, 1);
    EXPECT_THAT(Ids(field->objects), ElementsAre("bg", "lamp"));
    EXPECT_THAT(WindowIds(), ElementsAre("bg", "lamp"));
    // Removes the lamp, which became the selected object after the first deletion. The box is then
    // closed, so that finding it shown below could come just from the last command.
    Command("DeleteObject");
    field->questionBox->Cancel();
    Command("cell_delete");  // one object left: no question
    EXPECT_FALSE(field->questionBox->IsShown());
    EXPECT_THAT(WindowIds(), ElementsAre("bg"));
}

}  // namespace

namespace {

// A texture path may mix both separators, so the folder is cut after whichever stands last. A path
// with none gives an empty folder, which also shows that the previous case's folder is not kept.
TEST_F(LevelEditorTest, TheTextureFolderEndsAtTheLastSeparatorOfEitherKind)
{
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {{"ISpy\\Levels/a\\pic.png", "ISpy\\Levels/a\\"},
                 {"ISpy\\Levels/a/pic.png", "ISpy\\Levels/a/"},
                 {"pic.png", ""}};
    Load(std::string(kEditedResources) + kEditedItems);
    for (const auto& c : cases) {
        // The file at the level's own path is replaced before each message, so the folder has to
        // come from a new reading of the file and not from what Load kept.
        Install(description.path, std::string("<Resources><Textures2D><texture2D id='folderTest' path='") + c.path +
                                      "'/></Textures2D></Resources>");
        field->AcceptMessage(Message("LoadLevelTextures"));
        EXPECT_EQ(ISpyField::levelTextureFolder, c.folder) << c.path;
    }
}

}  // namespace

namespace {

// The copy takes index 1 and pushes the original to 2, and the selected index moves with the
// original. Later edits therefore still go to the object the designer had chosen.
TEST_F(LevelEditorTest, InsertingCopiesTheSelectionJustBeforeItAndKeepsItSelected)
{
    LoadForEditing(std::string(kEditedResources) + kEditedItems);
    field->selectedObject = 1;
    Command("cell_insert");
    EXPECT_EQ(field->questionBox->GetQuestion(), "Do you want create new object?");
    // Kept to compare by identity: the copy has the same id, so the id cannot tell the two apart.
    const std::shared_ptr<ISpySprite> lamp = field->objects[1];
    Command("InsertObject");
    ASSERT_EQ(field->objects.size(), 4u);
    EXPECT_EQ(field->selectedObject, 2);
    EXPECT_EQ(field->objects[2], lamp);
    EXPECT_EQ(field->objects[1]->id, "lamp");
    EXPECT_NE(field->objects[1], lamp);
    EXPECT_THAT(WindowIds(), ElementsAre("bg", "lamp", "lamp", "apple"));
    EXPECT_EQ(field->editorHandles[1]->object, field->objects[1]);
    // The lamp and the apple were the items before; the copy makes three. The background has no
    // name and does not count.
    EXPECT_EQ(field->allItems.size(), 3u);
}

// Applying a change builds a new object from the edited XML instead of altering the old one. Every
// holder must be switched over, or it would go on using an object that is no longer in the level.
TEST_F(LevelEditorTest, AnAppliedChangeReplacesTheObjectInEveryListThatHeldIt)
{
    LoadForEditing(std::string(kEditedResources) + kEditedItems);
    field->selectedObject = 2;
    const std::shared_ptr<ISpySprite> apple = field->objects[2];
    // The edit is made in the XML alone; the displayed position follows when the object is
    // rebuilt.
    apple->element->SetAttribute("x", 300);
    // Counts how often each list holds the apple before the change, because it need not be in all
    // three. The new object must appear exactly as often and the old one not at all.
    std::vector<long> heldBefore;
    for (const auto* list : {&field->items, &field->allItems, &field->listItems})
        heldBefore.push_back(std::count(list->begin(), list->end(), apple));
    field->AcceptMessage(Message("ApplyChange"));
    const std::shared_ptr<ISpySprite> rebuilt = field->objects[2];
    ASSERT_NE(rebuilt, apple);
    EXPECT_FLOAT_EQ(rebuilt->display->position.x, 300.0f);
    const std::vector<std::shared_ptr<ISpyItem>>* lists[] = {&field->items, &field->allItems, &field->listItems};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::count(lists[i]->begin(), lists[i]->end(), rebuilt), heldBefore[i]) << "list " << i;
        EXPECT_EQ(std::count(lists[i]->begin(), lists[i]->end(), apple), 0) << "list " << i;
    }
    // Makes sure the comparison was not just of zeros: the list of all items did hold the apple.
    EXPECT_EQ(heldBefore[1], 1);
    EXPECT_EQ(field->objects.size(), 3u);
    EXPECT_EQ(field->editorHandles[2]->object, rebuilt);
    EXPECT_EQ(field->editor->GetItem(), rebuilt);
}

}  // namespace

namespace {

// A property window that counts the mouse it is given.
class CountingWindow : public FieldObjectWindow {
public:
    // The overrides count and do not call the base class, so the counts show what the field passed
    // on and nothing else happens.
    void MouseMove(const IPoint&) override { ++moves; }
    void MouseDoubleClick(const IPoint&) override { ++doubleClicks; }
    int moves = 0, doubleClicks = 0;
};

// Moves and double clicks go to the window at the selected index and to no other. Hiding the
// general window stops both, and so does switching the editor off.
TEST_F(LevelEditorTest, OnlyTheSelectedWindowTakesTheMouseWhileTheEditorIsOn)
{
    // The maker saved here is the one the fixture installed. It is put back at the end, and the
    // fixture's guard restores the field's own maker after that.
    const auto standard = FieldObjectWindow::make;
    FieldObjectWindow::make = [](ISpyField&) { return std::make_shared<CountingWindow>(); };
    LoadForEditing(std::string(kEditedResources) + kEditedItems);
    field->selectedObject = 1;
    field->MouseMove(IPoint(5, 5));
    field->MouseDoubleClick(IPoint(5, 5));
    // The casts hold because the windows were built by the maker set above, before the level was
    // loaded.
    auto& selected = static_cast<CountingWindow&>(*field->editorHandles[1]);
    auto& other = static_cast<CountingWindow&>(*field->editorHandles[0]);
    EXPECT_EQ(selected.moves, 1);
    EXPECT_EQ(selected.doubleClicks, 1);
    EXPECT_EQ(other.moves + other.doubleClicks, 0);

    ISpyEditorSettings::showGeneralWindow = false;
    field->MouseDoubleClick(IPoint(5, 5));
    field->MouseMove(IPoint(5, 5));
    EXPECT_EQ(selected.doubleClicks, 1);
    EXPECT_EQ(selected.moves, 1) << "neither the general window nor moving";
    field->SetEditorOn(false);
    field->MouseMove(IPoint(5, 5));
    EXPECT_EQ(selected.moves, 1);
    FieldObjectWindow::make = standard;
}

}  // namespace

namespace {

TEST_F(LevelEditorTest, TheLevelSelectorShowsTheLoadedLevelElseTheFirst)
{
    // The first case has no loaded level, so the first id is selected, and the level without an id
    // is listed as an empty text. The second puts another element before the map and selects the
    // loaded level although it is not first. The last two follow a filled selector and must leave
    // it empty.
    const struct {
        const char* document;
        bool loaded;
        const char* selected;
        std::vector<std::string> ids;
    } cases[] = {{"<LevelMap><level id='x'/><level/><level id='a'/></LevelMap>", false, "x", {"x", "", "a"}},
                 {"<Other/><LevelMap><level id='x'/><level id='a'/></LevelMap>", true, "a", {"x", "a"}},
                 {"<LevelMap/>", false, "", {}},
                 {"<Other/>", false, "", {}}};
    for (const auto& c : cases) {
        field->level = c.loaded ? &description : nullptr;
        // rapidxml parses in place: it writes into the text, and its nodes point there. Each case
        // therefore needs its own writable copy that outlives the document.
        std::string text = c.document;
        rapidxml::xml_document<char> document;
        document.parse<0>(text.data());
        field->FillLevelSelector(document.first_node());
        EXPECT_EQ(field->levelSelectList->selected, c.selected) << c.document;
        EXPECT_EQ(field->levelSelectList->choices, c.ids) << c.document;
    }
    field->level = nullptr;
}

}  // namespace

namespace {

// Two cells are marked top and two are not, which decides the list they are read into. The second
// Types block is there to be ignored. The second cell asks for a state of true, which the game
// value overrules.
const char* const kEditorSettings =
    "<ISpySettings><Editor>"
    "<cell top='true' x='200' y='738' width='30' height='30' command='show_blick' bool='true'/>"
    "<cell top='true' command='strelki_up' bool='true' state='true'/>"
    "<cell command='cell_insert' key='-45'/>"
    "<cell command='cell_delete' key='-46'/>"
    "</Editor>"
    "<Types><Type name='General'><item name='x' type='int'/><item name='group' type='selectable' selectable='group'/></Type>"
    "<Type name='Swing'><item name='off_x' type='int' value='0'/></Type></Types>"
    "<Types><Type name='Ignored'><item name='z'/></Type></Types>"
    "</ISpySettings>";

// Reset reads the settings file, so each change to the file or to developer mode is followed by a
// Reset before the cells and types are looked at.
TEST_F(LevelEditorTest, TheEditorsCellsAndTypesAreReadFromTheSettings)
{
    Install("ISpySettings.xml", kEditorSettings);
    gameInfo.setGlobalBool("strelki_up", false);  // a cell starts as its command's game value
    field->Reset();
    ASSERT_EQ(field->topCells.size(), 2u);
    ASSERT_EQ(field->otherCells.size(), 2u);
    EXPECT_EQ(Cell(field->topCells[0]).command, "show_blick");
    EXPECT_EQ(Cell(field->topCells[0]).rect.x, 200);
    // The cell gives no key of its own and gets 800.
    EXPECT_EQ(Cell(field->topCells[0]).key, 800);
    EXPECT_FALSE(Cell(field->topCells[0]).state);
    EXPECT_FALSE(Cell(field->topCells[1]).state);
    EXPECT_EQ(Cell(field->otherCells[1]).key, -46);
    EXPECT_THAT(EditorTypes(), ::testing::SizeIs(2));
    const auto& general = EditorTypes()["General"];
    ASSERT_EQ(general.size(), 2u);
    EXPECT_EQ(general[1].selectable, "group");
    EXPECT_EQ(EditorTypes()["Swing"][0].value, "0");
    // The settings above describe no cell template, so these values do not come from them. The
    // child is looked up by the spelling the template itself uses.
    const Xml::TiXmlElement& cellTemplate = *ISpyField::editorCellTemplate;
    EXPECT_STREQ(cellTemplate.Attribute("limit"), "30");
    ASSERT_NE(cellTemplate.FirstChildElement("positon"), nullptr);
    EXPECT_STREQ(cellTemplate.FirstChildElement("positon")->Attribute("y"), "0");
    EXPECT_STREQ(cellTemplate.FirstChildElement("font")->Attribute("name"), "EditorFont2");

    // Outside developer mode a Reset leaves no cells, even though the settings file is still
    // readable.
    gameInfo.setGlobalBool("DevMode", false);
    field->Reset();
    EXPECT_TRUE(field->topCells.empty());
    EXPECT_TRUE(field->otherCells.empty());
    gameInfo.setGlobalBool("DevMode", true);
    // Text that does not parse must leave both cells and types empty, not a remainder of the
    // settings read before.
    Install("ISpySettings.xml", "not xml");
    field->Reset();
    EXPECT_TRUE(field->topCells.empty());
    EXPECT_TRUE(EditorTypes().empty());
}

// A cell turns a key, a sent command or a click into its command message, which the field then
// carries out. All three ways are tried, with show_blick as the switch: each run flips
// highlightSelected.
TEST_F(LevelEditorTest, ACellsKeyRunsItsCommandAndSwitchesTogglesEachPress)
{
    Install("ISpySettings.xml", kEditorSettings);
    field->Reset();
    LoadForEditing(std::string(kEditedResources) + kEditedItems);
    field->selectedObject = 2;
    Key(-46);
    ASSERT_TRUE(field->questionBox->IsShown());
    EXPECT_EQ(field->questionBox->GetQuestion(), "Do you want delete object?");
    field->questionBox->Cancel();
    Key(-45);
    EXPECT_EQ(field->questionBox->GetQuestion(), "Do you want create new object?");

    ISpyEditorSettings::highlightSelected = false;
    Message press("SendCommand");
    field->AcceptMessage(field->topCells[0]->HandleMessage(press));
    EXPECT_TRUE(ISpyEditorSettings::highlightSelected);
    field->AcceptMessage(field->topCells[0]->HandleMessage(press));
    EXPECT_FALSE(ISpyEditorSettings::highlightSelected);
    // The first cell's key is 800, so for -46 it answers with an empty message that carries no
    // command.
    EXPECT_EQ(field->topCells[0]->HandleMessage(Message("KeyPress", "-46")).getPublisher(), "");
    // The point lies inside the first cell, which covers 30 by 30 pixels from (200, 738). The
    // press is just taken; the command runs on release, and a further release without a press does
    // nothing.
    ASSERT_TRUE(field->MouseDown(IPoint(210, 750))) << "the cell takes the press";
    field->EditorMouseUp(IPoint(210, 750));
    EXPECT_TRUE(ISpyEditorSettings::highlightSelected) << "a click runs the command";
    field->EditorMouseUp(IPoint(210, 750));
    EXPECT_TRUE(ISpyEditorSettings::highlightSelected) << "a release without a press runs nothing";
    field->SetEditorOn(false);
    // The question opened by the insert key is still showing. It is closed first, so that a box
    // shown after the next key could come from that key alone.
    field->questionBox->Cancel();
    Key(-46);  // the cells listen only while the editor is on
    EXPECT_FALSE(field->questionBox->IsShown());
}

// A negative step goes forward in the list and a positive one back. Unlike the page keys, the
// wheel stops at the ends: -5 from index 2 stays at 2, and 4 from index 2 would give -2 and stops
// at 0. With the general window hidden it does nothing.
TEST_F(LevelEditorTest, TheWheelStepsTheSelectionWithinTheObjectsAndShowsIt)
{
    LoadForEditing(std::string(kEditedResources) + kEditedItems);
    field->selectedObject = 1;
    field->MouseWheel(-1);
    EXPECT_EQ(field->selectedObject, 2);
    EXPECT_EQ(field->editor->GetShown(), field->objects[2]);
    field->MouseWheel(-5);
    EXPECT_EQ(field->selectedObject, 2);
    field->MouseWheel(4);
    EXPECT_EQ(field->selectedObject, 0);
    EXPECT_EQ(field->editor->GetShown(), field->objects[0]);
    ISpyEditorSettings::showGeneralWindow = false;
    field->MouseWheel(-1);
    EXPECT_EQ(field->selectedObject, 0);
}

class MessageWindow : public FieldObjectWindow {
public:
    // Keeps the messages without acting on them, so a test can see exactly what the field sent to
    // a window.
    void AcceptMessage(const Message& message) override { heard.push_back(message); }
    std::vector<Message> heard;
};

// A choice in the group list becomes a SetEValue message to the selected object's window, with the
// list's name and the chosen value in its variables. A choice in the texture list sends the window
// nothing, which is why one message is expected after two choices.
TEST_F(LevelEditorTest, AGroupChosenInTheListGoesToTheSelectedWindowAndTheListIsPushed)
{
    const auto standard = FieldObjectWindow::make;
    FieldObjectWindow::make = [](ISpyField&) { return std::make_shared<MessageWindow>(); };
    LoadForEditing(std::string(kEditedResources) + kEditedItems);
    field->selectedObject = 2;
    auto& window = static_cast<MessageWindow&>(*field->editorHandles[2]);
    field->SetEditorOn(false);  // the chain alone
    Message chosen("OnSelectInCombobox", "group");
    chosen.getVariables().setString("value", "fruit");
    field->AcceptMessage(chosen);
    field->AcceptMessage(Message("OnSelectInCombobox", "texture"));
    ASSERT_EQ(window.heard.size(), 1u);
    EXPECT_TRUE(window.heard[0].is("SetEValue", "only_general"));
    std::string name, value;
    EXPECT_TRUE(TryGetString(window.heard[0].getVariables(), "name", name));
    EXPECT_TRUE(TryGetString(window.heard[0].getVariables(), "value", value));
    EXPECT_EQ(name + "=" + value, "group=fruit");

    // Empties the queue of what loading and the choices may have left, so that the two messages
    // counted below come from the two clicks.
    TakeQueuedMessages();
    field->AcceptMessage(Message("OnClickSelectRect", "group"));
    field->AcceptMessage(Message("OnClickSelectRect", "type"));
    const std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_TRUE(queued[0].is("PushCombobox") && queued[1].is("PushCombobox"));
    FieldObjectWindow::make = standard;
}

// An object's kind follows from its XML: with a name attribute it is an item, without one scenery.
// When ApplyChange rebuilds it as the other kind, it must leave the list of the old kind and join
// that of the new one, while objects and windows keep their order.
TEST_F(LevelEditorTest, AChangeOfKindMovesTheObjectBetweenSceneryAndItemsAndTiesShadows)
{
    const std::string shade = "<Items><Sprite id='shade' texture='pic' x='5'><attributes type='Shadow' itemId='apple'/></Sprite>";
    // The added shadow already opens the Items block, so the 7 characters of "<Items>" are skipped
    // in the shared text. The shadow comes before the apple it belongs to and takes index 0.
    LoadForEditing(std::string(kEditedResources) + shade + (kEditedItems + 7));
    ASSERT_THAT(Ids(field->objects), ElementsAre("shade", "bg", "lamp", "apple"));
    const auto apple = Item("apple");
    ASSERT_TRUE(apple);

    field->selectedObject = 1;  // scenery named: an item
    const std::shared_ptr<ISpySprite> bg = field->objects[1];
    bg->element->SetAttribute("name", "Bench");
    field->AcceptMessage(Message("ApplyChange"));
    const std::shared_ptr<ISpySprite> bench = field->objects[1];
    ASSERT_NE(std::dynamic_pointer_cast<ISpyItem>(bench), nullptr);
    EXPECT_EQ(bench->displayName, "Bench");
    EXPECT_STREQ(bench->element->Attribute("name"), "Bench");
    // Rebuilding also tidies the XML, so the background's x of 1.5 has become 1.
    EXPECT_STREQ(bench->element->Attribute("x"), "1");
    EXPECT_EQ(std::count(field->sprites.begin(), field->sprites.end(), bg), 0);
    EXPECT_EQ(std::count(field->allItems.begin(), field->allItems.end(), bench), 1);

    field->selectedObject = 2;  // an item unnamed: scenery
    const std::shared_ptr<ISpySprite> lamp = field->objects[2];
    // The name attribute alone is taken away and the text names are left as they are. That is
    // enough to make the lamp scenery with an empty display name.
    lamp->element->RemoveAttribute("name");
    field->AcceptMessage(Message("ApplyChange"));
    const std::shared_ptr<ISpySprite> plain = field->objects[2];
    EXPECT_EQ(std::dynamic_pointer_cast<ISpyItem>(plain), nullptr);
    EXPECT_EQ(plain->element->Attribute("name"), nullptr);
    EXPECT_TRUE(plain->displayName.empty());
    EXPECT_EQ(std::count(field->sprites.begin(), field->sprites.end(), plain), 1);
    EXPECT_EQ(std::count(field->allItems.begin(), field->allItems.end(), lamp), 0);

    // The apple itself is not rebuilt here, so its list of shadows has to take in the new shadow
    // object, once and not twice.
    field->selectedObject = 0;  // a shadow rebuilt joins its item again
    field->AcceptMessage(Message("ApplyChange"));
    const std::shared_ptr<ISpySprite> shadow = field->objects[0];
    ASSERT_NE(apple->GetShadows(), nullptr);
    EXPECT_EQ(std::count(apple->GetShadows()->begin(), apple->GetShadows()->end(), shadow), 1);
    EXPECT_THAT(WindowIds(), ElementsAre("shade", "bg", "lamp", "apple"));
}

}  // namespace
