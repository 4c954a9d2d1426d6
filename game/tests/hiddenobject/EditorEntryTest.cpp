// Where the field calls into the level editor, with the editor's own parts:
// drawing and releases only while the editor is on, the level chooser's
// release, F6 and F7, and the switches' clicks.
#include "KeptMessagesWidget.h"
#include "LevelEditorFixture.h"

#include "editors/EditCellList.h"
#include "fixtures/QueuedMessages.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/WidgetTypeRegistry.h"

#include <gmock/gmock.h>

namespace {

using ::testing::Contains;
using ::testing::Not;

// The level's pictures, the edit windows' apply button among them: looked
// up undeclared, it would stay the program's for the tests that follow.
const char* const kWindowPictures =
    "<Resources><Textures2D><texture2D id='pic' path='pic.png'/><texture2D id='Apply_normal' path='pic.png'/>"
    "<texture2D id='Apply_press' path='pic.png'/></Textures2D></Resources>";
// Two cells at the top with a place on the screen and one reached by its key alone, which is why
// topCells holds two.
const char* const kEntrySettings =
    "<ISpySettings><Editor>"
    "<cell top='true' x='302' y='738' width='30' height='30' command='show_general_window' bool='true' state='true'/>"
    "<cell top='true' x='438' y='738' width='40' height='30' command='SaveLevel'/>"
    "<cell command='cell_insert' key='-45'/>"
    "</Editor></ISpySettings>";
// Inside the first cell, which spans x 302 to 332 and y 738 to 768.
const IPoint kGeneralWindowCell(310, 750);

// A level loaded for editing with the editor's cells of kEntrySettings and a
// recording screen widget ("ISpyWidget" on "ISpyLayer").
class EditorEntryTest : public LevelEditorTest {
protected:
    EditorEntryTest()
    {
        Install("ISpySettings.xml", kEntrySettings);
        // The type has to be known before LoadLayers, which makes the widget from its element
        // name.
        Core::RegisterWidgetType("KeptMessagesWidget", &KeptMessagesWidget::Create);
        Install("EntryLayers.xml", "<Layers><Layer name='ISpyLayer'><Controls>"
                                   "<KeptMessagesWidget name='ISpyWidget'/></Controls></Layer></Layers>");
        Core::guiManager.LoadLayers(install.File("EntryLayers.xml"));
        // The cast relies on the layer text above, which declares ISpyWidget as this very type.
        screen = static_cast<KeptMessagesWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyWidget"));
        // The field was made before the editor's parts were installed.
        field->levelSelectList = FieldChoiceList::make("Select level", IRect(130, 738, 60, 30), 150);
        field->Reset();
        LoadForEditing(std::string(kWindowPictures) + kEditedItems);
        field->selectedObject = 1;
        // Loading may already have sent messages. The recorder and the queue are both emptied so
        // that a test sees only what it caused itself.
        screen->received.clear();
        TakeQueuedMessages();
    }
    ~EditorEntryTest() override
    {
        // The GUI manager is global, so the recording widget must not stay for later tests; screen
        // is not to be used after this. The queue is emptied last, to catch anything sent while
        // the layers go.
        Core::guiManager.ClearLayers();
        TakeQueuedMessages();
    }

    // A press and its release at one point. Cells act on the release, so the press alone runs no
    // command.
    void Click(const IPoint& point)
    {
        field->MouseDown(point);
        field->EditorMouseUp(point);
    }
    // Taking the messages empties the queue, so each call returns only what was queued since the
    // last one.
    static std::vector<std::string> QueuedNames()
    {
        std::vector<std::string> names;
        for (const Message& message : TakeQueuedMessages())
            names.push_back(message.getPublisher());
        return names;
    }
    EditCellList& Chooser() const { return static_cast<EditCellList&>(*field->levelSelectList); }

    KeptMessagesWidget* screen = nullptr;
};

TEST_F(EditorEntryTest, WithTheEditorOffNothingIsDrawnAndReleasesDoNothing)
{
    ASSERT_EQ(field->topCells.size(), 2u);
    // The recorded device calls are cleared before each drawing, so the count belongs to that one
    // call of DrawEditorOverlays.
    recording.device.ClearCalls();
    field->DrawEditorOverlays();
    EXPECT_GT(recording.device.calls.size(), 0u) << "on: the cells, the chooser and the window";

    field->SetEditorOn(false);
    recording.device.ClearCalls();
    field->DrawEditorOverlays();
    EXPECT_EQ(recording.device.calls.size(), 0u);

    field->SetEditorOn(true);
    field->MouseDown(kGeneralWindowCell);  // the cell is pressed while the editor is on
    // Switched off between press and release. The cell is still pressed at this point, so only the
    // editor's own switch can hold the release back; otherwise the click would turn the general
    // window off.
    field->SetEditorOn(false);
    field->EditorMouseUp(kGeneralWindowCell);
    EXPECT_TRUE(ISpyEditorSettings::showGeneralWindow) << "the release ran no command";
    EXPECT_TRUE(screen->received.empty());
}

TEST_F(EditorEntryTest, AReleaseOnALevelOfTheChooserStartsTheEditorOnItAndRunsNoCell)
{
    field->levelSelectList->SetChoices("a", {"a", "scene2"});
    // Copied before the click, since the chooser is about to open.
    const IRect title = Chooser().titleRect;
    Click(IPoint(title.x + 5, title.y + 5));
    ASSERT_TRUE(Chooser().open);
    // Row 1 is "scene2", the choice that differs from the current level "a"; its cell is read only
    // once the list is open.
    const IRect choice = Chooser().cells[1].rect;
    const IPoint point(choice.x + 5, choice.y + 5);
    // A cell of the editor under the choice hears nothing of this release.
    std::string text = "<cell top='true' command='SaveLevel' x='" + std::to_string(choice.x) + "' y='" +
                       std::to_string(choice.y) + "' width='40' height='18'/>";
    // rapidxml parses in place and its nodes point into the text, so the string must be writable
    // and has to outlive the document.
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    // Put in front of the other top cells, so that it would be the first to answer if the release
    // got past the chooser. The point, 5 px inside the choice, is inside this cell too.
    field->topCells.insert(field->topCells.begin(), FieldEditCell::make(*document.first_node()));
    const std::string before = LevelText();

    field->MouseDown(point);
    field->EditorMouseUp(point);

    ASSERT_EQ(screen->received.size(), 1u);
    EXPECT_TRUE(screen->received[0].is("EnableEditorMode"));
    EXPECT_EQ(screen->received[0].getData(), "scene2");
    // A save would write the level text anew, so the text is compared with the copy taken before
    // the click.
    EXPECT_EQ(LevelText(), before) << "the save cell under the choice did not run";
    EXPECT_FALSE(Chooser().open);
}

TEST_F(EditorEntryTest, F6AndF7AskForTheirEditorsOnlyWhileTheEditorIsOn)
{
    const struct {
        bool on;
        int key;
        // Null means that no editor may be asked for at all. The check then looks for any
        // PushLayer message and not just for the one belonging to this key.
        const char* asked;
    } cases[] = {{true, -117, "PushLayerEditGroup"},
                 {true, -118, "PushLayerLocalization"},
                 {false, -117, nullptr},
                 {false, -118, nullptr}};
    for (const auto& c : cases) {
        field->SetEditorOn(c.on);
        Key(c.key);
        // Read once per case; this also empties the queue for the next one.
        const std::vector<std::string> queued = QueuedNames();
        if (c.asked)
            EXPECT_THAT(queued, Contains(c.asked)) << c.key;
        else
            EXPECT_THAT(queued, Not(Contains(::testing::StartsWith("PushLayer")))) << c.key;
    }
}

TEST_F(EditorEntryTest, ASwitchClickedTwiceHidesTheGeneralWindowAgain)
{
    // A reference to the live cell, so that the loop sees its state change; topCells must not grow
    // or shrink meanwhile.
    const EditCell& cell = Cell(field->topCells[0]);
    ASSERT_TRUE(ISpyEditorSettings::showGeneralWindow);
    const bool expected[] = {false, true, false};
    for (bool shown : expected) {
        Click(kGeneralWindowCell);
        EXPECT_EQ(ISpyEditorSettings::showGeneralWindow, shown);
        EXPECT_EQ(cell.state, shown) << "the command carries the cell's new state";
    }
    // The window is already hidden after the third click, so a command that merely toggled would
    // show it again.
    field->AcceptMessage(Message("Command", "show_general_window"));
    EXPECT_FALSE(ISpyEditorSettings::showGeneralWindow) << "a command without \"press\" switches off";
}

}  // namespace
