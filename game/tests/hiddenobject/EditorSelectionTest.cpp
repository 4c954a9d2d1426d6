/*
 * Checks three parts of the editor one by one: the object list, the arrow keys and the confirm
 * box. The list works on an int and a vector it is bound to, so its tests change the selection and
 * let Update scroll, or click and read the selection back, with no fixture. The arrows and the box
 * report by message, and their tests need the layer with the recording screen widget that
 * EditorSelectionTest loads. Positions have y growing upwards.
 */
#include "FieldFixture.h"
#include "KeptMessagesWidget.h"

#include "core/messages/Message.h"
#include "editors/ConfirmDialog.h"
#include "editors/ObjectListView.h"
#include "fixtures/HeldKey.h"
#include "fixtures/TextTestSupport.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/Widget.h"
#include "gui/WidgetTypeRegistry.h"
#include "hiddenobject/ISpyEditor.h"
#include "hiddenobject/ISpySprite.h"
#include "support/TempDir.h"
#include "widgets/MessageVariables.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// The editor's parts over a field, with the screen widget ("ISpyWidget" on
// "ISpyLayer") a recorder.
class EditorSelectionTest : public FieldTest {
protected:
    EditorSelectionTest()
    {
        // Fonts of fixed letter width, so the size of a text, and with it of the confirm box, can
        // be worked out by hand.
        for (const char* font : {"plainsans", "EditorFont", "EditorFont2"})
            TextTest::RegisterMonoFont(font);
        Core::RegisterWidgetType("KeptMessagesWidget", &KeptMessagesWidget::Create);
        Install("SelectionLayer.xml", "<Layers><Layer name='ISpyLayer'><Controls>"
                                      "<KeptMessagesWidget name='ISpyWidget'/></Controls></Layer></Layers>");
        Core::guiManager.LoadLayers(install.File("SelectionLayer.xml"));
        screen = static_cast<KeptMessagesWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyWidget"));
    }
    ~EditorSelectionTest() override { Core::guiManager.ClearLayers(); }

    // Turns each message into "publisher/data", with "/press" added when that variable is true.
    // The flag starts as false for each message, so none inherits it from the one before.
    std::vector<std::string> Heard() const
    {
        std::vector<std::string> heard;
        for (const Message& message : screen->received) {
            bool press = false;
            TryGetBool(message.getVariables(), "press", press);
            heard.push_back(message.getPublisher() + "/" + message.getData() + (press ? "/press" : ""));
        }
        return heard;
    }

    KeptMessagesWidget* screen = nullptr;
};

// Sprites without a picture: the list needs only their number and ids, "o0" upwards.
std::vector<std::shared_ptr<ISpySprite>> SceneOf(int count)
{
    std::vector<std::shared_ptr<ISpySprite>> scene;
    for (int i = 0; i < count; ++i) {
        scene.push_back(std::make_shared<ISpySprite>(nullptr));
        scene.back()->id = "o" + std::to_string(i);
    }
    return scene;
}

TEST(ObjectListViewTest, TheListCatchesUpWithTheSelectionTenRowsAnUpdate)
{
    const auto scene = SceneOf(25);
    int selected = 0;
    ObjectListView list;
    // The list keeps both addresses and reads the selection through them later, so the int and the
    // scene are declared before it and outlive it.
    list.Bind(&selected, &scene);
    // To show object 24 in the last of ten rows the list must start at 24 - 9 = 15. One update
    // moves it ten rows at most, so it goes 0, 10, 15.
    selected = 24;
    list.Update(0.1f);
    EXPECT_EQ(list.first, 10);
    list.Update(0.1f);
    EXPECT_EQ(list.first, 15) << "row 9 shows object 24";
    // Upwards the selection comes to rest in the first row: 15, then 5, then 2.
    selected = 2;
    list.Update(0.1f);
    EXPECT_EQ(list.first, 5);
    list.Update(0.1f);
    EXPECT_EQ(list.first, 2);
    list.AcceptMessage(Message("CaretUp"));
    list.AcceptMessage(Message("CaretUp"));
    // The list starts at 2, so the third step up finds it at the top, where it must not go below
    // 0.
    list.AcceptMessage(Message("CaretUp"));
    EXPECT_EQ(list.first, 0);
}

TEST(ObjectListViewTest, AClickSelectsTheObjectOfItsRowOnly)
{
    const auto scene = SceneOf(4);
    int selected = 0;
    ObjectListView list;
    list.Bind(&selected, &scene);
    EXPECT_EQ(list.rows[0], IRect(10, 250, 180, 20));
    // Rows run downwards in steps of 20: 250 - 9 * 20 = 70. Row 2 thus spans y 210 to 230 and row
    // 4 y 170 to 190, where the clicks below land.
    EXPECT_EQ(list.rows[9], IRect(10, 70, 180, 20));
    EXPECT_TRUE(list.Click(IPoint(50, 215)));  // row 2
    EXPECT_EQ(selected, 2);
    EXPECT_FALSE(list.Click(IPoint(50, 175))) << "row 4 is empty";
    EXPECT_FALSE(list.Click(IPoint(300, 255))) << "beside the list";
    EXPECT_EQ(selected, 2);
    list.AcceptMessage(Message("CaretDown"));
    EXPECT_EQ(list.first, 0) << "four objects fit";
}

TEST_F(EditorSelectionTest, AHeldArrowStepsAtOnceThenEveryFifteenUpdatesAndWithShiftEveryUpdate)
{
    const struct {
        bool shift;
        // Over 31 updates a held key steps at the 1st, 16th and 31st, which makes 3; with shift it
        // steps at each one, which makes 31. A step is one unit.
        float moved;
    } cases[] = {{false, 3.0f}, {true, 31.0f}};
    for (const auto& c : cases) {
        auto picture = std::make_shared<RectPicture>(IRect(0, 0, 10, 10));
        picture->position = FPoint(100, 100);
        auto sprite = std::make_shared<ISpySprite>(picture);
        ISpyEditor editor;
        editor.on = true;
        editor.arrowsEnabled = true;
        editor.SelectSprite(sprite);
        // Drops whatever selecting the sprite may have sent, so the messages can be counted
        // against the steps.
        screen->received.clear();
        {
            // Held by pointer because only one case needs it. The inner block ends before the next
            // check, which releases both keys.
            std::unique_ptr<HeldKey> shift;
            if (c.shift)
                shift = std::make_unique<HeldKey>(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
            HeldKey right(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
            for (int update = 0; update < 31; ++update)
                editor.UpdateArrows(0.02f);
        }
        EXPECT_EQ(picture->position.x, 100.0f + c.moved) << "shift " << c.shift;
        // One message for each step, and the last one carries the position the picture has
        // reached.
        EXPECT_EQ(screen->received.size(), std::size_t(c.moved));
        ASSERT_FALSE(screen->received.empty());
        FPoint told;
        EXPECT_TRUE(TryGetFPoint(screen->received.back().getVariables(), "pos", told));
        EXPECT_EQ(told.x, picture->position.x);
        EXPECT_TRUE(screen->received.back().is("RefreshEditWindowPos"));

        editor.arrowsEnabled = false;
        HeldKey up(SDL_SCANCODE_UP, SDLK_UP);
        editor.UpdateArrows(0.02f);
        EXPECT_EQ(picture->position.y, 100.0f) << "a press on the editor's controls stops the arrows";
    }
}

TEST_F(EditorSelectionTest, YesSendsTheCommandAndCancelNothingAndTheBoxIsModal)
{
    ConfirmDialog dialog;
    // A hidden box must not claim presses, or nothing beneath it could be clicked.
    EXPECT_FALSE(dialog.MouseDown(IPoint(20, 20))) << "hidden";
    dialog.Open("DeleteObject", "Do you want delete object?", Color::FromRGB(255, 200, 200), IPoint(300, 400));
    // The question: 22 letters of 10 units and 4 spaces of 5, and 10 more.
    EXPECT_EQ(dialog.rect, IRect(300, 400, 250, 100));
    ASSERT_EQ(dialog.buttons.size(), 2u);
    // Button places count from the box's corner, and the division is in whole numbers: 250 / 4 -
    // 25 is 37 and 3 * 250 / 4 - 25 is 162.
    EXPECT_EQ(dialog.buttons[0].rect, IRect(250 / 4 - 25, 10, 50, 20));
    EXPECT_EQ(dialog.buttons[1].rect, IRect(3 * 250 / 4 - 25, 10, 50, 20));
    EXPECT_FALSE(dialog.buttons[0].state || dialog.buttons[1].state) << "both veiled";

    EXPECT_TRUE(dialog.MouseDown(IPoint(700, 700))) << "a press anywhere is the box's";
    // Outside the buttons the release does nothing: the box swallows the click but stays open
    // until it is answered.
    dialog.MouseUp(IPoint(700, 700));
    EXPECT_TRUE(dialog.IsShown());
    // 300 + 187 - 20 = 467, which is 167 from the box's left edge and so 5 px inside the cancel
    // button. At y 415 it is 15 above the box's lower edge, between the button's 10 and 30.
    const IPoint cancel(300 + 3 * 250 / 4 - 20, 415);
    EXPECT_TRUE(dialog.MouseDown(cancel));
    dialog.MouseUp(cancel);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_TRUE(screen->received.empty());

    dialog.Open("InsertObject", "Do you want create new object?", Color::FromRGB(200, 200, 255), IPoint(10, 20));
    // This question gives the box another width, so the point is derived from the box's rect:
    // again 5 px into the button, here the one at a quarter.
    const IPoint yes(10 + dialog.rect.width / 4 - 20, 35);
    dialog.MouseDown(yes);
    dialog.MouseUp(yes);
    EXPECT_FALSE(dialog.IsShown());
    // The recorder was never cleared, so this single entry also confirms that the cancelled
    // question sent nothing.
    EXPECT_THAT(Heard(), ElementsAre("Command/InsertObject/press"));
}

}  // namespace
