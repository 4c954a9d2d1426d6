/*
 * Exercises a text list that shows three rows at a time, from loading its items to selecting,
 * scrolling, clicking and editing. Load builds a layer with the list and its two scroll buttons,
 * and messages then change the list while queries and public fields show the result. The selected
 * item is the first visible index plus the current row. Scrolling runs over time in the global
 * controller manager, so a test has to step that manager before it can see the scroll end.
 */
#include "GuiTestSupport.h"
#include "WidgetKitSupport.h"

#include "core/time/ControllerManager.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/SmoothButton.h"
#include "gui/TextList.h"
#include "gui/WidgetTypeRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A list of rows 200 wide and 52 high centred on x = 300, its top row at
// y = 500, with two scroll buttons in its layer.
class TextListTest : public GuiLuaTest {
protected:
    void SetUp() override
    {
        GuiLuaTest::SetUp();
        Core::RegisterEngineWidgetTypes();
        WritePicture("arrow.png", 20, 20);
    }

    // Puts the item elements into the layer text unchanged and returns the list, which belongs to
    // the layer, so the reference is good only while the layer exists. It also sets layer, which
    // Enabled needs, so it must be called first.
    GUI::TextList& Load(const std::string& items)
    {
        LoadLayerText("list.xml",
                      "<Layers><Layer name='Lists'><Controls>"
                      "<ListBox name='list' width='200'><position x='300' y='500'/><items>" + items +
                          "</items><buttonScrollUp>up</buttonScrollUp><buttonScrollDown>down</buttonScrollDown>"
                          "</ListBox>"
                          "<Button name='up'><state normal='arrow.png'/></Button>"
                          "<Button name='down'><state normal='arrow.png'/></Button>"
                          "</Controls></Layer></Layers>");
        layer = Core::guiManager.getLayer("Lists");
        return *dynamic_cast<GUI::TextList*>(layer->getWidget("list"));
    }
    bool Enabled(const std::string& button)
    {
        return dynamic_cast<GUI::SmoothButton*>(layer->getWidget(button))->IsEnabled();
    }
    // Runs the controller manager until the scroll is over.
    static void FinishScroll(GUI::TextList& list)
    {
        // Twenty frames of 0.05 s allow one second for a scroll of 0.2 s, so a scroll that never
        // ends fails the test instead of hanging it. Pending controllers are taken in before the
        // time step, so that they get a share of it.
        for (int frame = 0; frame < 20 && (list.scrolling || Core::controllerManager.HasPending()); ++frame) {
            Core::controllerManager.TakePending();
            Core::controllerManager.Update(0.05f);
        }
    }

    Layer* layer = nullptr;
};

// The empty item in the middle is dropped on loading, so "three" has index 2 and "five" index 4.
const char* const kFive = "<item>one</item><item>two</item><item/><item>three</item><item>four</item><item>five</item>";

TEST_F(TextListTest, SetShowsTheItemInTheBottomRowWhenItCan)
{
    GUI::TextList& list = Load(kFive);
    ASSERT_EQ(list.GetItems().size(), 5u) << "the empty item is skipped";
    // The cases run on one list, and each starts where the one before ended. The first visible
    // index is the item's index - 2, but not below 0: "five" gives 4 - 2 = 2 in row 2, "two" gives
    // 0 in row 1. An unknown item leaves the state of "four" as it was.
    struct Case {
        const char* item;
        int firstVisible, currentRow;
    } cases[] = {{"five", 2, 2}, {"two", 0, 1}, {"four", 1, 2}, {"missing", 1, 2}, {"one", 0, 0}};
    for (const Case& c : cases) {
        list.AcceptMessage(Message("Set", c.item));
        EXPECT_EQ(list.firstVisible, c.firstVisible) << c.item;
        EXPECT_EQ(list.currentRow, c.currentRow) << c.item;
    }
    ASSERT_NE(GUI::ActiveTextListItemController::Get(), nullptr) << "the first Set starts the pulse";
}

TEST_F(TextListTest, ScrollsOneRowAtATimeKeepingTheCurrentItemAndUpdatesItsButtons)
{
    GUI::TextList& list = Load(kFive);
    // Five items less three rows make 2 the last possible first row, so this puts the list at its
    // end, where only the up button is of use.
    list.AcceptMessage(Message("Set", "five"));
    EXPECT_FALSE(Enabled("down"));
    EXPECT_TRUE(Enabled("up"));
    list.AcceptMessage(Message("ScrollDown"));
    EXPECT_FALSE(list.scrolling) << "already at the end";
    list.AcceptMessage(Message("ScrollUp"));
    EXPECT_TRUE(list.scrolling);
    // If this request were queued rather than dropped, the list would end at row 0 and not at 1.
    list.AcceptMessage(Message("ScrollUp"));  // ignored while scrolling
    FinishScroll(list);
    EXPECT_FALSE(list.scrolling);
    EXPECT_EQ(list.firstVisible, 1);
    // Items 1 to 3 are in view now, yet the selection stays on index 4 below them: scrolling moves
    // the view and not the choice.
    EXPECT_EQ(list.QueryState(Message("CurrentItem")).getData(), "five");
    EXPECT_EQ(list.QueryState(Message("CurrentIndex")).getIntegerParam(), 4);
    EXPECT_EQ(list.scrollOffset, 0);
    EXPECT_TRUE(Enabled("down"));
    list.AcceptMessage(Message("ScrollDown"));
    FinishScroll(list);
    EXPECT_EQ(list.firstVisible, 2);
    EXPECT_EQ(list.QueryState(Message("CurrentItem")).getData(), "five");
}

TEST_F(TextListTest, AListDestroyedDuringItsScrollIsNotReadAgain)
{
    GUI::TextList& list = Load(kFive);
    list.AcceptMessage(Message("Set", "five"));
    list.AcceptMessage(Message("ScrollUp"));
    ASSERT_TRUE(list.scrolling);
    Core::controllerManager.TakePending();
    Core::controllerManager.Update(0.05f);
    // From here on the reference list is dangling, so only the controller manager is looked at.
    // The remaining frames add up to 0.5 s, well past the end of the scroll, so a controller still
    // tied to the list would touch freed memory.
    Core::guiManager.ClearLayers();  // the list goes half-way through its 0.2 s
    for (int frame = 0; frame < 10; ++frame) {
        Core::controllerManager.TakePending();
        Core::controllerManager.Update(0.05f);
    }
    EXPECT_FALSE(Core::controllerManager.HasPending());
}

TEST_F(TextListTest, ThreeItemsInThreeRowsDoNotScrollAndDisableTheDownButton)
{
    // Three items fill the three rows exactly, so there is nothing to scroll to in either
    // direction.
    GUI::TextList& list = Load("<item>a</item><item>b</item><item>c</item>");
    list.AcceptMessage(Message("ScrollDown"));
    EXPECT_FALSE(list.scrolling);
    EXPECT_FALSE(Enabled("down"));
    EXPECT_FALSE(Enabled("up"));
}

TEST_F(TextListTest, ClicksPickRowsThatHoldAnItemAndDoubleClicksReportIt)
{
    GUI::TextList& list = Load("<item>a</item><item>b</item>");
    // Row n starts at y = 500 - 52n, so later rows have smaller y. The point 400 is in row 2 (396
    // to 447), which is empty with two items. Across, the rows reach from 200 to 400, so 401
    // misses them.
    EXPECT_TRUE(list.MouseDown(IPoint(300, 450)));  // the second row: 448 to 499
    EXPECT_EQ(list.currentRow, 1);
    EXPECT_FALSE(list.MouseDown(IPoint(300, 400))) << "the third row has no item";
    EXPECT_FALSE(list.MouseDown(IPoint(401, 520))) << "beside the rows";
    EXPECT_FALSE(list.MouseDoubleClick(IPoint(100, 100)));
    // Neither the single clicks nor the double click beside the rows may send anything.
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_TRUE(list.MouseDoubleClick(IPoint(250, 510)));
    EXPECT_EQ(list.currentRow, 0);
    EXPECT_THAT(TakeMessages(), ElementsAre("list DoubleClick"));
}

TEST_F(TextListTest, EditsItsItems)
{
    GUI::TextList& list = Load(kFive);
    list.AcceptMessage(Message("Set", "three"));
    list.AcceptMessage(Message("UpdateCurrentItem", "THREE"));
    EXPECT_EQ(list.GetItems()[2], "THREE");
    // Removing index 2 leaves one, two, four, five. The selection stays at index 2, which now
    // holds "four".
    list.AcceptMessage(Message("Delete", "THREE"));
    EXPECT_EQ(list.QueryState(Message("CurrentItem")).getData(), "four") << "the following item";
    // Index 3 is "five" by now. Three items are left, with "four" at index 2 as the last.
    list.AcceptMessage(Message("DeleteFromIndex", 3));
    EXPECT_EQ(list.QueryState(Message("CurrentItem")).getData(), "four") << "the last went: the new last";
    // An index past the end, a negative index and an unknown name must all leave the list alone.
    list.AcceptMessage(Message("DeleteFromIndex", 7));
    list.AcceptMessage(Message("DeleteFromIndex", -1));
    list.AcceptMessage(Message("Delete", "absent"));
    EXPECT_EQ(list.GetItems().size(), 3u) << "nothing outside the list is removed";
    list.AcceptMessage(Message("Add", "six"));
    EXPECT_EQ(list.GetItems().back(), "six");
    list.AcceptMessage(Message("Clear"));
    // An empty list has no selection: the index is -1 and the text is empty. The update that
    // follows has nothing to write to and must not add an item.
    EXPECT_EQ(list.QueryState(Message("CurrentIndex")).getIntegerParam(), -1);
    EXPECT_EQ(list.QueryState(Message("CurrentItem")).getData(), "");
    list.AcceptMessage(Message("UpdateCurrentItem", "nothing to update"));
    EXPECT_TRUE(list.GetItems().empty());
}

TEST(ActiveTextListItemController, PulsesUpAndDownEveryFiveSeventhsOfASecond)
{
    // The brightness crosses its range 1.4 times a second, so one rise or fall takes 1 / 1.4 s.
    // Half of that gives 0.5 * 255 = 127.5, cut to 127. The next step goes just past the top and
    // turns the direction round, and 0.98 of a crossing brings the value almost back to 0.
    GUI::ActiveTextListItemController pulse;
    EXPECT_FALSE(pulse.IsFinished());
    pulse.Update(0.5f / 1.4f);
    EXPECT_EQ(pulse.value, 127);
    pulse.Update(0.51f / 1.4f);
    EXPECT_FALSE(pulse.rising);
    EXPECT_GE(pulse.value, 250);
    pulse.Update(0.98f / 1.4f);
    EXPECT_LE(pulse.value, 5);
}

}  // namespace
