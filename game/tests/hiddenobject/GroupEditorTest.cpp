/*
 * Drives the group editor widget through messages, key codes and mouse points, and checks its
 * lists, its records and the level data it edits. The fixture loads two small layers and a level;
 * in most tests an "InitGroupEditor" message to the field then fills the editor from that level.
 * Edits are made in the editor's own tables, and a save command carries the groups back to the
 * field and its XML. The names list lives in a second widget that records what it receives, so
 * that traffic can be read back. The queue of posted messages is shared between tests, so it is
 * drained wherever a later check depends on it.
 */
#include "KeptMessagesWidget.h"
#include "LevelEditorFixture.h"

#include "editors/GroupEditorWidget.h"
#include "fixtures/QueuedMessages.h"
#include "fixtures/TextTestSupport.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/WidgetTypeRegistry.h"
#include "hiddenobject/ISpySprite.h"
#include "widgets/MessageVariables.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using GroupTable = std::map<std::string, std::vector<std::string>>;

// The key numbers here are the ones the tests send: Key(-45) reaches cell_insert and Key(-46)
// reaches cell_delete. Changing them here means changing the tests too.
const char* const kGroupEditorSettings =
    "<ISpySettings><Editor/>"
    "<GroupEditor><cell x='800' y='100' width='80' height='24' texID='#cell_button_type' command='cell_save_exit'/>"
    "</GroupEditor>"
    "<EditList><cell x='-34' y='-24' width='30' height='20' command='cell_insert' key='-45'/>"
    "<cell x='-34' y='-48' width='30' height='20' command='cell_delete' key='-46'/></EditList>"
    "</ISpySettings>";

// The group editor on its layer "EditGroup" over a level loaded for
// editing, with a recording names combobox ("Combobox2").
class GroupEditorTest : public LevelEditorTest {
protected:
    GroupEditorTest()
    {
        for (const char* font : {"plainsans", "EditorFont", "EditorFont2"})
            TextTest::RegisterMonoFont(font);
        ISpyField::FillEditBoxTemplate();
        Install("ISpySettings.xml", kGroupEditorSettings);
        RegisterHiddenObjectEditor();
        // Widget types have to be registered before LoadLayers, which builds the widgets from the
        // type names in the XML.
        Core::RegisterWidgetType("KeptMessagesWidget", &KeptMessagesWidget::Create);
        Install("GroupLayers.xml", "<Layers><Layer name='EditGroup'><Controls><GroupEditorWidget name='EditGroup'/>"
                                   "</Controls></Layer><Layer name='Combobox2'><Controls>"
                                   "<KeptMessagesWidget name='Combobox2'/></Controls></Layer></Layers>");
        Core::guiManager.LoadLayers(install.File("GroupLayers.xml"));
        // static_cast makes no check at run time, so the type behind each layer and widget name in
        // the XML above must match the class named here.
        editor = static_cast<GroupEditorWidget*>(Core::guiManager.getLayer("EditGroup")->getWidget("EditGroup"));
        names = static_cast<KeptMessagesWidget*>(Core::guiManager.getLayer("Combobox2")->getWidget("Combobox2"));
        LoadForEditing(std::string(kEditedResources) + kEditedGroups + kEditedItems);
        // Drops what the set-up itself posted, so that a test starts with an empty queue.
        TakeQueuedMessages();
    }
    ~GroupEditorTest() override
    {
        Core::guiManager.ClearLayers();
        // These cells are reached through a static function and would outlive the fixture, so they
        // are emptied for the next test.
        EditRowList::SharedItemEditorCells().clear();
        TakeQueuedMessages();
    }

    void AddItem(const std::string& group, const std::string& item)
    {
        Message add("AddItem");
        add.getVariables().setString("group_name", group);
        add.getVariables().setString("item_name", item);
        editor->AcceptMessage(add);
    }
    // A click on a row (0 the first) of a list.
    void ClickRow(const EditRowList& list, int row)
    {
        // Rows are 20 high and y falls going down the list, so the offset hits the middle of a
        // row: row 0 is at -10, row 3 at -10 - 60 = -70.
        const IPoint point = list.position + IPoint(20, -10 - 20 * row);
        editor->MouseDown(point);
        editor->MouseUp(point);
    }
    // The code travels as decimal text, so -45 is sent as "-45".
    void Key(int code) { editor->AcceptMessage(Message("KeyPress", std::to_string(code))); }
    // Reading the names also empties the queue; a second call returns just what was posted in
    // between.
    static std::vector<std::string> QueuedNames()
    {
        std::vector<std::string> queued;
        for (const Message& message : TakeQueuedMessages())
            queued.push_back(message.getPublisher());
        return queued;
    }

    // Both point at widgets held by the loaded layers. The fixture does not delete them, and they
    // must not be used after ClearLayers.
    GroupEditorWidget* editor = nullptr;
    KeptMessagesWidget* names = nullptr;
};

TEST_F(GroupEditorTest, TheFieldFillsTheEditorAndItemsOfOneGroupFillOneGroup)
{
    ASSERT_NE(editor, nullptr) << "registered by name";
    field->AcceptMessage(Message("InitGroupEditor"));
    EXPECT_THAT(editor->groupNames, ElementsAre("fruit"));
    EXPECT_THAT(editor->groupItems, ElementsAre(ElementsAre("one fruit", "two fruits")));
    EXPECT_EQ(editor->itemCount, 3) << "one record per scene object";
    EXPECT_EQ(editor->records[1].label, "lamp(lamp;old lamp;)");
    EXPECT_EQ(editor->records[0].label, "bg()");
    EXPECT_EQ(editor->pairNamesA.size(), 8u);

    // The first item of an unknown group creates the group, and the second joins it. groupNames
    // and groupItems run in parallel, so "veg" is index 1 in both.
    AddItem("veg", "carrot");
    AddItem("veg", "pea");
    EXPECT_THAT(editor->groupNames, ElementsAre("fruit", "veg"));
    EXPECT_THAT(editor->groupItems[1], ElementsAre("carrot", "pea"));
    EXPECT_EQ(editor->groupList.rows.size(), 2u);
}

TEST_F(GroupEditorTest, SavingWritesBothTablesDroppingDeletedGroupsAndGrowingTheSecond)
{
    // The map keeps its keys sorted, so "fruit" is row 0 and "veg" row 1. The editor shows the
    // words of table 0, and table 1 holds the same groups with other words.
    field->groupNames[0] = GroupTable{{"fruit", {"apple"}}, {"veg", {"pea"}}};
    field->groupNames[1] = GroupTable{{"fruit", {"Apfel"}}, {"veg", {"Erbse"}}};
    field->AcceptMessage(Message("InitGroupEditor"));
    ClickRow(editor->groupList, 1);  // veg
    EXPECT_EQ(editor->selectedGroup, 1);
    Key(-46);  // the group list's delete cell
    EXPECT_THAT(editor->groupNames, ElementsAre("fruit"));
    EXPECT_EQ(editor->groupItems.size(), 1u);
    ClickRow(editor->groupList, 0);
    // The list clicked last takes the insert and delete keys. Without this click, the next key
    // would insert a group instead of an item.
    ClickRow(editor->itemsList, 0);
    Key(-45);  // a new item in fruit
    EXPECT_THAT(editor->groupItems[0], ElementsAre("apple", ""));
    TakeQueuedMessages();

    editor->AcceptMessage(Message("Command", "cell_save_exit"));
    EXPECT_EQ(field->groupNames[0], (GroupTable{{"fruit", {"apple", ""}}}));
    // The second table keeps its own words and is padded to the length of the first: one word,
    // "Apfel", becomes two with an empty string at the end.
    EXPECT_EQ(field->groupNames[1], (GroupTable{{"fruit", {"Apfel", ""}}}));
    Xml::TiXmlDocument saved;
    ASSERT_NE(Block(saved, "Groups"), nullptr) << "the field saved the groups";
    EXPECT_EQ(Block(saved, "Groups")->FirstChildElement("Group")->NextSiblingElement("Group"), nullptr);
}

TEST_F(GroupEditorTest, InsertingAndDeletingGroupsKeepsTheItemsListOnLiveGroups)
{
    field->AcceptMessage(Message("InitGroupEditor"));
    AddItem("veg", "pea");
    ClickRow(editor->groupList, 1);
    ASSERT_EQ(editor->selectedGroup, 1);
    // The items list holds a pointer into groupItems. Inserting or erasing a group can move the
    // elements, so the pointer must be set again after each such change.
    ASSERT_EQ(editor->itemsList.names, &editor->groupItems[1]);
    // Six inserts on top of two groups make it likely that the storage is reallocated at least
    // once.
    for (int round = 0; round < 6; ++round) {
        Key(-45);  // a group after the selected one; the items list shows it
        EXPECT_EQ(editor->groupItems.size(), editor->groupNames.size());
        ASSERT_GE(editor->selectedGroup, 0);
        EXPECT_EQ(editor->itemsList.names, &editor->groupItems[std::size_t(editor->selectedGroup)])
            << "bound to the inserted group";
        EXPECT_TRUE(editor->groupItems[std::size_t(editor->selectedGroup)].empty());
        editor->Update(0.02f);
        editor->Draw();
    }
    while (!editor->groupNames.empty()) {
        ClickRow(editor->groupList, 0);
        Key(-46);
        EXPECT_EQ(editor->groupItems.size(), editor->groupNames.size());
        // A delete may leave another group selected or none; with none, the list must hold null
        // and not the address of a removed group.
        if (editor->selectedGroup == -1)
            EXPECT_EQ(editor->itemsList.names, nullptr);
        else
            EXPECT_EQ(editor->itemsList.names, &editor->groupItems[std::size_t(editor->selectedGroup)]);
        editor->Update(0.02f);
        editor->Draw();
    }
    EXPECT_EQ(editor->selectedGroup, -1);
}

TEST_F(GroupEditorTest, ADoubleClickOnARecordOpensItsNamesOneEmptyRowWithoutNames)
{
    field->AcceptMessage(Message("InitGroupEditor"));
    // Record 0 has no names and still gets one "AddItem" with empty data, which gives the combobox
    // a row to type in. Record 1 gets one message per name.
    const struct {
        int record;
        std::vector<std::string> added;
    } cases[] = {{0, {"AddItem/"}}, {1, {"AddItem/lamp", "AddItem/old lamp"}}};
    for (const auto& c : cases) {
        // Clearing both logs ties the checks to this double click: received[0] is then its "Init",
        // and the names start at index 1.
        names->received.clear();
        TakeQueuedMessages();
        const IPoint point = GroupEditorWidget::panelOrigin + IPoint(50, -10 - 20 * c.record);
        editor->MouseDoubleClick(point);
        ASSERT_FALSE(names->received.empty());
        EXPECT_TRUE(names->received[0].is("Init"));
        std::vector<std::string> added;
        for (std::size_t i = 1; i < names->received.size(); ++i)
            added.push_back(names->received[i].getPublisher() + "/" + names->received[i].getData());
        EXPECT_EQ(added, c.added);
        EXPECT_THAT(QueuedNames(), ::testing::Contains("PushCombobox2"));
    }
}

TEST_F(GroupEditorTest, TheRecordsTakeKeysAndClicksOnlyWithinTheirHitBox)
{
    field->AcceptMessage(Message("InitGroupEditor"));
    // Both points lie at the height of record 2, as -10 - 20 * 2 = -50. Only x differs: 220 misses
    // the hit box and 190 is inside it.
    editor->MouseDown(GroupEditorWidget::panelOrigin + IPoint(220, -50));  // record 2, right-most 50
    EXPECT_EQ(editor->selectedItemIndex, -1);
    editor->MouseDown(GroupEditorWidget::panelOrigin + IPoint(190, -50));
    EXPECT_EQ(editor->selectedItemIndex, 2);
    Key(-40);
    EXPECT_EQ(editor->selectedItemIndex, 2) << "Down on the last record keeps it";
    EXPECT_TRUE(editor->records[2].selected);
    TakeQueuedMessages();
    Key(-27);
    EXPECT_THAT(QueuedNames(), ElementsAre("PopLayer"));
}

TEST_F(GroupEditorTest, ThePairListsGrowShrinkAndSelectTogether)
{
    editor->AcceptMessage(Message("Command", "cell_delete_pair"));
    EXPECT_TRUE(editor->pairNamesA.empty()) << "nothing before the objects are listed";
    field->AcceptMessage(Message("InitGroupEditor"));
    ASSERT_EQ(editor->pairNamesA.size(), 8u);
    editor->AcceptMessage(Message("Command", "cell_insert_pair"));
    EXPECT_EQ(editor->pairNamesA.size(), 9u);
    EXPECT_EQ(editor->pairNamesB.size(), 9u);
    // Two deletes after one insert go from 9 to 7, one below the initial 8, so the original pairs
    // can be removed as well as the inserted one.
    editor->AcceptMessage(Message("Command", "cell_delete_pair"));
    editor->AcceptMessage(Message("Command", "cell_delete_pair"));
    EXPECT_EQ(editor->pairNamesA.size(), 7u);
    EXPECT_EQ(editor->pairNamesB.size(), 7u);

    ClickRow(editor->pairListB, 3);
    EXPECT_EQ(editor->pairListB.ActiveRow(), 3);
    // The choice in B is carried over to A on "Refresh", so A is checked only after that message.
    editor->AcceptMessage(Message("Refresh"));
    EXPECT_EQ(editor->pairListA.selected, 3) << "A follows the row chosen in B";
}

TEST_F(GroupEditorTest, NamesFromTheComboboxBecomeTheRecordsNamesAndItsXml)
{
    field->AcceptMessage(Message("InitGroupEditor"));
    // Selects record 2, the one the names messages below apply to.
    editor->MouseDown(GroupEditorWidget::panelOrigin + IPoint(50, -50));
    editor->AcceptMessage(Message("NamesClear"));
    editor->AcceptMessage(Message("NamesAdd", "red apple"));
    editor->AcceptMessage(Message("NamesEnd"));
    // Each name in a label is followed by a semicolon, so a single name still ends with one.
    EXPECT_EQ(editor->records[2].label, "apple(red apple;)");
    // Scene objects and records share their index, so the edit of records[2] shows in objects[2].
    const Xml::TiXmlElement* text = field->objects[2]->element->FirstChildElement("text0");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->Attribute("value"), "red apple");
}

}  // namespace
