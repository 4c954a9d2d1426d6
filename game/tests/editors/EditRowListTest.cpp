/*
 * Checks the scrolling list of editable rows and the two combo boxes built around it. The list
 * edits a vector of names owned by the caller, through the pointer given to BindNames, and tells
 * its owner about activation, insertion and deletion by messages. Activation takes a round trip: a
 * click sends Activate to the owner, and every list that receives it back compares the name in it
 * with its own. A combo box gets its parent and command from Init and its names from AddItem, and
 * reports a choice to that parent. RecordingOwner stands in for owner and parent, while messages
 * for the rest of the program are read from the queue.
 */
#include "HiddenObjectEditorFixture.h"

#include "editors/Combobox.h"
#include "editors/ComboboxEditable.h"
#include "editors/EditRowList.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// The list keeps pointers to the owner and to the names, so both have to outlive it; each test
// therefore declares its names before the list.
class EditRowListTest : public HiddenObjectEditorTest {
protected:
    // A list of rows 100 wide from (20, 500) down.
    EditRowList MakeList(int shownRows, std::vector<std::string>* names, bool editable = false)
    {
        EditRowList list("Names", IPoint(20, 500), Color::FromRGB(130, 130, 130), &owner, shownRows, 100, editable);
        list.BindNames(names);
        return list;
    }
    // Gives the middle of a 20 high row counted down from y 500: row 2 spans 440 to 460, so its
    // point is y 450.
    static IPoint OnRow(int row) { return IPoint(50, 500 - 20 * row - 10); }

    RecordingOwner owner;
};

TEST_F(EditRowListTest, TheWheelScrollsOnlyALongerList)
{
    std::vector<std::string> names = {"a", "b", "c"};
    EditRowList list = MakeList(10, &names);
    // Three names fit into ten shown rows, so there is nothing to scroll to.
    list.MouseWheel(-1);
    EXPECT_EQ(list.scroll, 0);
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(list.rows[2].rect, IRect(20, 440, 100, 20));
    EXPECT_EQ(list.rows[1].desc.value, "b");
}

TEST_F(EditRowListTest, EachKeystrokeIsCommittedToTheNames)
{
    std::vector<std::string> names = {"a", "b", "c"};
    EditRowList list = MakeList(10, &names);
    ASSERT_TRUE(list.MouseDown(OnRow(2)));
    EXPECT_THAT(owner.Names(), ElementsAre("Activate"));
    EXPECT_EQ(owner.received[0].getData(), list.activationName);
    EXPECT_EQ(list.ActiveRow(), 2);
    // End puts the caret behind "c", so the x is appended. The bound vector changes with the
    // keystroke itself, with no Enter or other commit.
    list.AcceptMessage(Key(-35));
    list.AcceptMessage(Key('x'));
    EXPECT_EQ(names[2], "cx");
    list.AcceptMessage(Key(-40));
    EXPECT_EQ(list.selected, 2) << "Down on the last row keeps it";
    EXPECT_EQ(names[2], "cx");
    // Up moves the editing to row 1, whose own caret is still at the start, so the y lands before
    // "b".
    list.AcceptMessage(Key(-38));
    list.AcceptMessage(Key('y'));
    EXPECT_EQ(list.selected, 1);
    EXPECT_EQ(names[1], "yb") << "the row's caret starts at 0";
    EXPECT_EQ(list.rows[1].desc.value, "yb");
}

TEST_F(EditRowListTest, AKeyOutsideAnActiveListGoesNowhere)
{
    std::vector<std::string> names = {"a"};
    EditRowList list = MakeList(10, &names);
    // Drains the queue so that the checks below see only what the list itself posts.
    TakeQueuedMessages();
    list.AcceptMessage(Key('x'));
    EXPECT_EQ(names[0], "a");
    EXPECT_TRUE(QueuedNames().empty());
    // This message is handled even though the list is not active, which sets it apart from the key
    // above.
    list.AcceptMessage(Message("SetActive", "", 0));
    EXPECT_THAT(QueuedNames(), ElementsAre("SetActive")) << "handled messages go on the queue";
}

TEST_F(EditRowListTest, InsertingIntoAnEmptyListGivesRowZero)
{
    std::vector<std::string> names;
    EditRowList list = MakeList(10, &names, true);
    list.AcceptMessage(Message("Command", "cell_insert"));
    EXPECT_THAT(names, ElementsAre(""));
    EXPECT_EQ(list.selected, 0);
    EXPECT_TRUE(list.rows[0].editing);
    // The order matters to an owner: the new row is activated first, then reported with the list's
    // title and the row's index.
    ASSERT_THAT(owner.Names(), ElementsAre("Activate", "OnInsertItem"));
    EXPECT_EQ(owner.received[1].getData(), "Names");
    EXPECT_EQ(owner.received[1].getIntegerParam(), 0);

    owner.received.clear();
    // Deletion works on the selection alone, so with -1 neither the names nor the owner may notice
    // the command.
    list.selected = -1;
    list.AcceptMessage(Message("Command", "cell_delete"));
    EXPECT_TRUE(owner.received.empty()) << "no selection: nothing deleted";
    EXPECT_THAT(names, ElementsAre(""));
    list.selected = 0;
    list.AcceptMessage(Message("Command", "cell_delete"));
    EXPECT_THAT(owner.Names(), ElementsAre("OnDeleteItem"));
    EXPECT_TRUE(names.empty());
}

TEST_F(EditRowListTest, AClickJustAboveTheFirstRowSelectsIt)
{
    std::vector<std::string> names = {"a", "b"};
    EditRowList list = MakeList(10, &names);
    // Row 0 spans y 480 to 500, and a click 10 above it still counts as row 0. The click beside
    // the rows is refused and also ends the activity.
    EXPECT_TRUE(list.MouseDown(IPoint(50, 510)));
    EXPECT_EQ(list.ActiveRow(), 0);
    EXPECT_THAT(owner.Names(), ElementsAre("Activate"));
    EXPECT_FALSE(list.MouseDown(IPoint(200, 490))) << "beside the rows";
    EXPECT_EQ(list.ActiveRow(), -1);
}

TEST_F(EditRowListTest, ListsOfOneTitleActivateOneAnother)
{
    std::vector<std::string> first = {"a"}, second = {"b"};
    EditRowList one = MakeList(10, &first);
    EditRowList two = MakeList(10, &second);
    ASSERT_NE(one.activationName, two.activationName);
    one.MouseDown(OnRow(0));
    // Plays the owner's part by handing the same Activate message to both lists. The one whose
    // activation name matches becomes active and the other gives up its row, which is why equal
    // titles must still give different names.
    for (EditRowList* list : {&one, &two})
        list->AcceptMessage(owner.received.back());
    EXPECT_EQ(one.ActiveRow(), 0);
    EXPECT_EQ(two.ActiveRow(), -1);
    two.MouseDown(OnRow(0));
    for (EditRowList* list : {&one, &two})
        list->AcceptMessage(owner.received.back());
    EXPECT_EQ(one.ActiveRow(), -1);
    EXPECT_EQ(two.ActiveRow(), 0);
}

TEST_F(EditRowListTest, TheSelectionIsKeptInView)
{
    std::vector<std::string> names(30, "n");
    EditRowList list = MakeList(10, &names);
    list.AcceptMessage(Message("SetActive", "", 25));
    // Ten rows are shown, so row 25 becomes the last of them at scroll 25 - 9 = 16. Row 3 would
    // need 3 - 9, which is held at 0.
    EXPECT_EQ(list.scroll, 16);
    list.AcceptMessage(Message("SetActive", "", 3));
    EXPECT_EQ(list.scroll, 0) << "never beyond the selection as the last shown row";
}

class ComboboxTest : public HiddenObjectEditorTest {
protected:
    // Works for both box types since they take the same messages. Init has to come before the
    // names because it supplies the parent and the command, and the queue is drained last so that
    // tests start with none of the setup's messages.
    template <class Box>
    std::unique_ptr<Box> Open(const std::vector<std::string>& items, GUI::Widget* parent)
    {
        Xml::TiXmlElement element("Widget");
        auto box = std::make_unique<Box>("Combobox1", element);
        Message init("Init");
        init.getVariables().setWidget("parent", parent);
        init.getVariables().setString("command", "group");
        box->AcceptMessage(init);
        for (const std::string& item : items)
            box->AcceptMessage(Message("AddItem", item));
        TakeQueuedMessages();
        return box;
    }
};

TEST_F(ComboboxTest, AClickOnANameSendsItAndClosesTheLayer)
{
    RecordingOwner parent;
    auto box = Open<Combobox>({"", "fruit", "tools"}, &parent);
    const EditRowList& list = box->GetList();
    const IPoint top = list.position;
    // Three names fill 60 units below the top, so 75 down misses them and 35 down hits the second,
    // "fruit". A miss sends nothing and leaves the layer open.
    EXPECT_FALSE(box->MouseDown(top + IPoint(10, -75))) << "below the last name";
    EXPECT_TRUE(parent.received.empty());
    EXPECT_TRUE(QueuedNames().empty());

    box->MouseDown(top + IPoint(10, -35));
    ASSERT_THAT(parent.Names(), ElementsAre("OnSelectInCombobox"));
    // The data is the command given to Init, which tells the parent what the chosen value is for.
    EXPECT_EQ(parent.received[0].getData(), "group");
    EXPECT_EQ(parent.received[0].getVariables().getString("value"), "fruit");
    EXPECT_THAT(QueuedNames(), ElementsAre("PopLayer"));
}

TEST_F(ComboboxTest, AGoneParentIsNeverCalled)
{
    auto parent = std::make_unique<RecordingOwner>();
    auto box = Open<Combobox>({"fruit"}, parent.get());
    // The parent goes away while the box still holds it. The click must close the layer as usual,
    // with no message to the destroyed object.
    parent.reset();
    box->MouseDown(box->GetList().position + IPoint(10, -15));
    EXPECT_THAT(QueuedNames(), ElementsAre("PopLayer"));
}

TEST_F(ComboboxTest, SaveSendsTheNonEmptyNamesInOrder)
{
    // The settings have to be in place before the box is opened, since its own cell and the list's
    // insert cell come from them.
    Install("ISpySettings.xml",
            "<ISpySettings><ComboboxEditable><cell x='300' y='600' width='40' height='20' command='Save'/>"
            "<ItemEditor><cell x='210' y='0' width='20' height='20' command='cell_insert'/></ItemEditor>"
            "</ComboboxEditable></ISpySettings>");
    RecordingOwner parent;
    auto box = Open<ComboboxEditable>({"b", "", "a"}, &parent);
    ASSERT_EQ(box->GetCells().size(), 1u);
    ASSERT_EQ(box->GetList().cells.size(), 1u);
    ASSERT_TRUE(box->MouseDown(IPoint(310, 610)));
    box->MouseUp(IPoint(310, 610));
    // The parent can rebuild its names from this sequence alone: clear, one message for each name
    // that is not empty, then the end mark. "b" stays before "a", so nothing is sorted.
    ASSERT_THAT(parent.Names(), ElementsAre("NamesClear", "NamesAdd", "NamesAdd", "NamesEnd"));
    EXPECT_EQ(parent.received[1].getData(), "b");
    EXPECT_EQ(parent.received[2].getData(), "a");

    parent.received.clear();
    // The Save message takes the same path as the cell, so the full sequence is sent again.
    box->AcceptMessage(Message("Save"));
    EXPECT_EQ(parent.received.size(), 4u);
}

}  // namespace
