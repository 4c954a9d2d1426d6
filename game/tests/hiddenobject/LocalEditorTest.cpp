/*
 * Drives the localisation editor as a user would, with presses, keys, the wheel and commands, over
 * a level loaded for editing. Init turns the level into rows: items without a group on the left,
 * the groups' names beside their objects on the right, with a Russian and an English list in each
 * half. Edits change the rows; "cell_save_exit" carries them to the items, the group tables and
 * the level file, and the tests look in all three places. Init has to come before the rows are
 * used. Layers, edit cells and queued messages are shared by the program, so the fixture clears
 * them at its end.
 */
#include "LevelEditorFixture.h"

#include "editors/LocalEditorWidget.h"
#include "fixtures/QueuedMessages.h"
#include "fixtures/TextTestSupport.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/InputSystemImpl.h"
#include "hiddenobject/ISpySprite.h"

#include <gmock/gmock.h>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using GroupTable = std::map<std::string, std::vector<std::string>>;

// The level's pictures, the edit windows' apply button among them: looked
// up undeclared, it would stay the program's for the tests that follow.
const char* const kWindowPictures =
    "<Resources><Textures2D><texture2D id='pic' path='pic.png'/><texture2D id='Apply_normal' path='pic.png'/>"
    "<texture2D id='Apply_press' path='pic.png'/></Textures2D></Resources>";
// The buttons cover x 800 to 880, with y from 100 to 124 for saving and from 60 to 84 for "Clear
// Left". The tests press at (810, 110) and (810, 70), so moving a cell means moving those points.
const char* const kLocalEditorSettings =
    "<ISpySettings><Editor/>"
    "<LocalizationEditor>"
    "<cell x='800' y='100' width='80' height='24' texID='#cell_button_type' command='cell_save_exit'/>"
    "<cell x='800' y='60' width='80' height='24' texID='#cell_button_type' command='Clear Left'/>"
    "</LocalizationEditor></ISpySettings>";

// Two groups' names beside an item without a group that has both lists, one
// that has only an English name after an empty one, one without names and
// two objects of the group "fruit", which has three names.
const char* const kLocalGroups =
    "<Groups><Group name='fruit'><numeral value='one' value2='eins'/><numeral value='two' value2='zwei'/>"
    "<numeral value='three'/></Group></Groups>";
// The grouped objects carry names of their own that differ from the group's wordings, which shows
// whose names the right half takes and that saving leaves the objects' own alone.
const char* const kLocalItems =
    "<Items>"
    "<Sprite id='bg' texture='pic'/>"
    "<Sprite id='lamp' name='A' texture='pic' x='10'><text0 value='A'/><text0 value='B'/>"
    "<text1 value=''/><text1 value='Y'/></Sprite>"
    "<Sprite id='apple' name='apple' group='fruit' texture='pic' x='100'><text0 value='apple'/></Sprite>"
    "<Sprite id='cup' name='cup' texture='pic' x='150'><text1 value=''/><text1 value='Cup'/></Sprite>"
    "<Sprite id='pear' name='pear' group='fruit' texture='pic' x='200'><text0 value='pear'/></Sprite>"
    "</Items>";

// The localisation editor on its layer over a level loaded for editing.
class LocalEditorTest : public LevelEditorTest {
protected:
    // The order matters: the widget class is registered before the layer file that names it is
    // loaded, and the pointer is fetched from that layer before the level is loaded.
    LocalEditorTest()
    {
        for (const char* font : {"plainsans", "EditorFont", "EditorFont2"})
            TextTest::RegisterMonoFont(font);
        ISpyField::FillEditBoxTemplate();
        Install("ISpySettings.xml", kLocalEditorSettings);
        RegisterHiddenObjectEditor();
        Install("LocalLayers.xml", "<Layers><Layer name='Localization'><Controls>"
                                   "<LocalEditorWidget name='Localization'/></Controls></Layer></Layers>");
        Core::guiManager.LoadLayers(install.File("LocalLayers.xml"));
        editor = static_cast<LocalEditorWidget*>(
            Core::guiManager.getLayer("Localization")->getWidget("Localization"));
        LoadForEditing(std::string(kWindowPictures) + kLocalGroups + kLocalItems);
        // Drops what the set-up has queued, so that it is not taken for the work of a test.
        TakeQueuedMessages();
    }
    // Clearing the layers ends the use of the editor pointer, which was taken from one of them.
    // The cells are static and would otherwise reach the next test.
    ~LocalEditorTest() override
    {
        Core::guiManager.ClearLayers();
        EditRowList::SharedItemEditorCells().clear();
        TakeQueuedMessages();
    }

    // Gives the field's own object, so a test can change its names before Init. An unknown id
    // throws, which fails the test at once instead of handing on a null.
    ISpySprite& Object(const std::string& id) const
    {
        for (const auto& object : field->objects)
            if (object->id == id)
                return *object;
        throw std::runtime_error("no object " + id);
    }
    std::vector<std::string> LeftIds() const { return Ids(editor->leftItems); }
    // A row without an object shows as "-", so the ids stay in step with the rows.
    std::vector<std::string> RightIds() const
    {
        std::vector<std::string> ids;
        for (const auto& item : editor->rightItems)
            ids.push_back(item ? item->id : "-");
        return ids;
    }
    // A press and release on a row (0 the first) of a list, right of its
    // text, so that typing goes on at its end.
    void ClickRow(const EditRowList& list, int row)
    {
        // Rows are 20 high and go downwards while y grows upwards. The 10 aims at the middle of a
        // row: row 0 is pressed 10 below the list's position, row 2 is pressed 50 below it.
        const IPoint point = list.position + IPoint(140, -10 - 20 * row);
        editor->MouseDown(point);
        editor->MouseUp(point);
    }
    void Click(const IPoint& point)
    {
        editor->MouseDown(point);
        editor->MouseUp(point);
    }
    // Letters are sent as their character codes. Keys that type nothing have negative codes: here
    // -45 inserts, -46 deletes and -27 is Escape.
    void Key(int code) { editor->AcceptMessage(Message("KeyPress", std::to_string(code))); }
    // Reads the names from the saved level and not from the field, so it shows what was really
    // written. The document owns the elements and has to live as long as the loop.
    std::vector<std::string> SavedNames(const std::string& id, const char* list)
    {
        Xml::TiXmlDocument saved;
        std::vector<std::string> names;
        for (Xml::TiXmlElement* sprite = Block(saved, "Items")->FirstChildElement("Sprite"); sprite;
             sprite = sprite->NextSiblingElement("Sprite")) {
            if (sprite->Attribute("id") != id)
                continue;
            for (Xml::TiXmlElement* name = sprite->FirstChildElement(list); name;
                 name = name->NextSiblingElement(list))
                names.push_back(name->Attribute("value"));
        }
        return names;
    }

    LocalEditorWidget* editor = nullptr;
};

TEST_F(LocalEditorTest, InitGivesARowPerNamedPositionAndAGroupsNamesBesideItsObjects)
{
    ASSERT_NE(editor, nullptr) << "registered by name";
    editor->AcceptMessage(Message("Init"));

    // Names are paired by position: the lamp gives A with "" and B with Y. The cup has no Russian
    // name, so its row has "" on that side.
    EXPECT_THAT(editor->leftRussian, ElementsAre("A", "B", ""));
    EXPECT_THAT(editor->leftEnglish, ElementsAre("", "Y", "Cup")) << "the cup's leading empty names give no row";
    EXPECT_THAT(LeftIds(), ElementsAre("lamp", "lamp", "cup")) << "the nameless background gives none";
    EXPECT_EQ(editor->leftRows, 3);
    EXPECT_EQ(editor->leftEnglishList.rows.size(), 3u);

    EXPECT_THAT(editor->rightRussian, ElementsAre("one", "two", "three"));
    EXPECT_THAT(editor->rightEnglish, ElementsAre("eins", "zwei", ""));
    // The list has one entry more than there are rows, an empty group that closes it.
    EXPECT_THAT(editor->rowGroups, ElementsAre("fruit", "fruit", "fruit", ""));
    EXPECT_THAT(RightIds(), ElementsAre("apple", "pear", "-")) << "three names over two objects";
    EXPECT_EQ(editor->rightRows, 3);
    EXPECT_EQ(editor->rightRussianList.rows.size(), 3u);
}

TEST_F(LocalEditorTest, ClearLeftThenSaveLeavesOneEmptyEnglishNamePerRowAndNamelessItemsEmpty)
{
    editor->AcceptMessage(Message("Init"));
    Click(IPoint(810, 70));  // "Clear Left"
    // The rows stay and only their English side is emptied; the Russian names are untouched, as
    // the lamp's show after saving.
    EXPECT_THAT(editor->leftEnglish, ElementsAre("", "", ""));
    Click(IPoint(810, 110));  // "cell_save_exit"

    EXPECT_THAT(Object("lamp").names[0], ElementsAre("A", "B"));
    EXPECT_THAT(Object("lamp").names[1], ElementsAre("", ""));
    // The cup had two English names, the first of them empty. Saving rebuilds the list from its
    // rows, and as it has one row, one name is left.
    EXPECT_THAT(Object("cup").names[1], ElementsAre(""));
    EXPECT_THAT(Object("bg").names[0], IsEmpty());
    EXPECT_THAT(Object("bg").names[1], IsEmpty());
    EXPECT_THAT(Object("apple").names[0], ElementsAre("apple")) << "a grouped item keeps its own names";
    // "Clear Left" does not reach the groups' names, so both tables come back as they were loaded.
    EXPECT_EQ(field->groupNames[0], (GroupTable{{"fruit", {"one", "two", "three"}}}));
    EXPECT_EQ(field->groupNames[1], (GroupTable{{"fruit", {"eins", "zwei", ""}}}));

    EXPECT_THAT(SavedNames("lamp", "text0"), ElementsAre("A", "B"));
    EXPECT_THAT(SavedNames("lamp", "text1"), ElementsAre("", ""));
    EXPECT_THAT(SavedNames("bg", "text0"), IsEmpty());
    EXPECT_THAT(SavedNames("bg", "text1"), IsEmpty());
    Xml::TiXmlDocument saved;
    ASSERT_NE(Block(saved, "Groups"), nullptr);
    // The third wording had no second one in the file and is given none.
    EXPECT_EQ(Print(saved.FirstChildElement("Groups")->FirstChildElement("Group")->LastChild()),
              "<numeral value=\"three\" />\n");
}

TEST_F(LocalEditorTest, EditedNamesReachTheItemsTheGroupTablesAndTheLevelFile)
{
    editor->AcceptMessage(Message("Init"));
    // Both edits start from empty cells, the lamp's first English name and the third wording's, so
    // the typed letters make up the whole name.
    ClickRow(editor->leftEnglishList, 0);
    for (const char letter : std::string("Lamp"))
        Key(letter);
    ClickRow(editor->rightEnglishList, 2);
    for (const char letter : std::string("drei"))
        Key(letter);
    EXPECT_THAT(editor->leftEnglish, ElementsAre("Lamp", "Y", "Cup"));
    EXPECT_THAT(editor->rightEnglish, ElementsAre("eins", "zwei", "drei"));
    // The same command the button sends, given here as a message without a press.
    editor->AcceptMessage(Message("Command", "cell_save_exit"));

    EXPECT_THAT(SavedNames("lamp", "text1"), ElementsAre("Lamp", "Y"));
    EXPECT_EQ(field->groupNames[1].at("fruit").back(), "drei");
    // Reloading and a new Init show that the names come back from the file and not merely from the
    // widget's rows.
    field->AcceptMessage(Message("Command", "ReloadLevel"));
    editor->AcceptMessage(Message("Init"));
    EXPECT_THAT(editor->leftEnglish, ElementsAre("Lamp", "Y", "Cup"));
    EXPECT_THAT(editor->rightEnglish, ElementsAre("eins", "zwei", "drei"));
}

TEST_F(LocalEditorTest, InsertCopiesTheFirstNamesAndDeleteNeverRemovesTheLastName)
{
    editor->AcceptMessage(Message("Init"));
    Key(-45);
    EXPECT_THAT(Object("lamp").names[0], ElementsAre("A", "B")) << "no row chosen: nothing";
    ClickRow(editor->leftRussianList, 1);
    Key(-45);
    // Insert appends the first name of each list to its end, whichever row is chosen: A on the
    // Russian side and "" on the English one.
    EXPECT_THAT(Object("lamp").names[0], ElementsAre("A", "B", "A"));
    EXPECT_THAT(Object("lamp").names[1], ElementsAre("", "Y", ""));
    EXPECT_THAT(editor->leftRussian, ElementsAre("A", "B", "A", "")) << "rebuilt";

    // Three names become two, then one, and the third press changes nothing. The names go from the
    // end, and the choice made before the insert still holds after the rows were rebuilt.
    const std::vector<std::vector<std::string>> afterEachDelete = {{"A", "B"}, {"A"}, {"A"}};
    for (const auto& expected : afterEachDelete) {
        Key(-46);
        EXPECT_EQ(Object("lamp").names[0], expected);
    }
    EXPECT_THAT(Object("lamp").names[1], ElementsAre(""));
}

TEST_F(LocalEditorTest, APressChoosesTheRowsItemAndTheWheelKeepsEachHalfWithinItsRows)
{
    // Four Russian names beside two English ones give the lamp four rows, the longer list
    // deciding. With the cup's row that makes five.
    Object("lamp").names[0] = {"a", "b", "c", "d"};
    editor->AcceptMessage(Message("Init"));
    ASSERT_EQ(editor->leftRows, 5);
    ClickRow(editor->rightEnglishList, 2);
    EXPECT_EQ(editor->selectedItem, nullptr) << "the third name of the group has no object";
    ClickRow(editor->rightEnglishList, 1);
    ASSERT_NE(editor->selectedItem, nullptr);
    EXPECT_EQ(editor->selectedItem->id, "pear");
    // Such a press also drops the item chosen before.
    EXPECT_FALSE(editor->MouseDown(IPoint(320, 700))) << "a press beside the lists is not taken";
    EXPECT_EQ(editor->selectedItem, nullptr);

    // The wheel message carries no position. The editor goes by the input system's mouse: x 100
    // lies over the left half, 600 over the right.
    Core::inputSystem.OnMouseMove(100, 300);
    ASSERT_EQ(Core::inputSystem.GetMousePos().x, 100);
    std::vector<int> scrolls;
    for (int delta : {-1, -1, -1, -1, 1, 1, 1, 1})
        editor->MouseWheel(delta), scrolls.push_back(editor->leftScroll);
    // A step is 30 and the limit is (rows - 1) * 20, so five rows allow 80: the third step stops
    // at 80 instead of 90. On the way back 20 - 30 stops at 0. Three right rows allow 40.
    EXPECT_THAT(scrolls, ElementsAre(30, 60, 80, 80, 50, 20, 0, 0));
    EXPECT_EQ(editor->rightScroll, 0);
    Core::inputSystem.OnMouseMove(600, 300);
    editor->MouseWheel(-1);
    EXPECT_EQ(editor->rightScroll, 30);
    editor->MouseWheel(-1);
    EXPECT_EQ(editor->rightScroll, 40) << "three right rows";

    // A scroll of 40 is two rows of 20, so a press where row 2 would be lands on row 4, the cup's.
    editor->leftScroll = 40;
    ClickRow(editor->leftEnglishList, 2);  // the lists moved up by two rows
    EXPECT_EQ(editor->leftEnglishList.ActiveRow(), 4) << "the press is moved by the scroll";
    ASSERT_NE(editor->selectedItem, nullptr);
    EXPECT_EQ(editor->selectedItem->id, "cup");
    // Nothing is compared here; updating and drawing just have to run through with the lists
    // scrolled and a row active.
    editor->Update(0.02f);
    editor->Draw();
}

TEST_F(LocalEditorTest, EscapePopsTheLayerAndEveryMessageGoesOnToTheQueue)
{
    editor->AcceptMessage(Message("Init"));
    // Empties the queue after Init, so what is found below was queued by the key.
    TakeQueuedMessages();
    Key(-27);
    std::vector<std::string> queued;
    for (const Message& message : TakeQueuedMessages())
        queued.push_back(message.getPublisher());
    EXPECT_THAT(queued, Contains("PopLayer"));
    // The editor acts on Escape and still passes the key press on, as it does with a message it
    // has no use for.
    EXPECT_THAT(queued, Contains("KeyPress"));
    editor->AcceptMessage(Message("Anything"));
    queued.clear();
    for (const Message& message : TakeQueuedMessages())
        queued.push_back(message.getPublisher());
    EXPECT_THAT(queued, Contains("Anything"));
}

TEST_F(LocalEditorTest, WithoutALevelTheEditorShowsNothing)
{
    // Takes away the objects and the group tables as well, so Init finds nothing to make rows of.
    // Only the closing empty group is left, and saving and drawing have to cope with that.
    field->Clear();
    field->objects.clear();
    field->groupNames = {};
    editor->AcceptMessage(Message("Init"));
    EXPECT_THAT(editor->leftItems, IsEmpty());
    EXPECT_THAT(editor->rowGroups, ElementsAre(""));
    editor->AcceptMessage(Message("Command", "cell_save_exit"));
    editor->Draw();
}

}  // namespace
