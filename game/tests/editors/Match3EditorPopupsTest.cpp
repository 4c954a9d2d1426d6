/*
 * Checks the three popups in which the editor's user picks a level, a chip set or an artefact.
 * Each test writes the files a popup reads, opens it with the same Init message a caller would
 * send, and then moves, presses or scrolls at screen points worked out from the row heights. The
 * popup replies with a "Close" message on the shared queue, which Answers takes off and Variable
 * reads. Several tests also check that one opening gives exactly one reply.
 */
#include "../state/GameFilesFixture.h"
#include "Match3EditorBoard.h"

#include "core/xml/XmlReaders.h"
#include "editors/ChooseArtefactPopupWidget.h"
#include "editors/ChooseChipSetPopupWidget.h"
#include "editors/OpenLevelPopupWidget.h"
#include "gui/InputSystemImpl.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

// Without a device the popups lay out the logical 1024 x 768 screen.
constexpr int kScreenWidth = 1024;
// Points count upwards from the bottom edge: the first row of a list lies just below
// kScreenHeight, and the cancel areas are close to 0.
constexpr int kScreenHeight = 768;

// Builds a popup from a bare element holding only a name, the same text as its type.
template <typename PopupWidget>
std::unique_ptr<PopupWidget> MakePopup(const char* type)
{
    Xml::TiXmlElement element(type);
    element.SetAttribute("name", type);
    return std::make_unique<PopupWidget>(type, element);
}

class EditorPopups : public GameFilesTest {
protected:
    // The base constructor runs before the derived fixtures create their popup member, so the
    // globals and the popup file are in place by then. All three popups are placed at 0, 0, and
    // the tests' points count from there.
    EditorPopups()
    {
        Core::messageManager.ClearAll();
        gameInfo.setGlobalBool("match3_only", true);
        Install("Popups.xml", "<Popups><OpenLevelPopup x=\"0\" y=\"0\"/><ChooseChipSetPopup x=\"0\" y=\"0\"/>"
                              "<ChooseArtefactPopup x=\"0\" y=\"0\"/></Popups>");
        gameInfo.setGlobalString("PopupsFilename", install.File("Popups.xml"));
        std::filesystem::create_directories(install.File("Match3Levels"));
    }
    ~EditorPopups() override { Core::messageManager.ClearAll(); }

    static Message Request(const char* layer, const char* popup)
    {
        Message request(layer, "Init");
        request.getVariables().setString("name", popup);
        request.getVariables().setString("callingLayerName", "RifGameFieldLayer");
        request.getVariables().setString("callingWidgetName", "RifGameFieldWidget");
        return request;
    }
    // The answers put on the queue, taken off it.
    static std::vector<Message> Answers()
    {
        // Empties the whole queue but keeps only the "Close" messages, so a second call reports
        // just what was answered since the first.
        std::vector<Message> answers;
        for (const Message& message : TakeQueuedMessages())
            if (message.is("Close"))
                answers.push_back(message);
        return answers;
    }
    static std::string Variable(const Message& message, const char* name)
    {
        std::string value;
        TryGetString(message.getVariables(), name, value);
        return value;
    }
    // Returns a copy, so a comparison sees the table as it is at that moment.
    static std::map<int, std::vector<int>> ChipSets() { return gameInfo.GetChipSets(); }
};

class OpenLevelPopup : public EditorPopups {
protected:
    // The files are written before the request because the popup reads the folder when it opens.
    // Their content does not matter for the list; the ids come from the file names.
    void Open(std::initializer_list<std::string> ids)
    {
        for (const std::string& id : ids)
            Install("Match3Levels/" + id + ".xml", "<root/>");
        popup->AcceptMessage(Request(OpenLevelPopupWidget::kLayerName, "OpenLevelPopup"));
        ASSERT_TRUE(popup->IsActive());
    }
    std::unique_ptr<OpenLevelPopupWidget> popup = MakePopup<OpenLevelPopupWidget>("OpenLevelPopupWidget");
};

TEST_F(OpenLevelPopup, ListsShorterIdsFirstInColumnsOf23)
{
    // A folder with a matching name and a file of another type; neither may appear among the ids.
    std::filesystem::create_directories(install.File("Match3Levels/folder.xml"));
    Install("Match3Levels/notes.txt", "");
    Open({"bonus_st001", "10", "2", "1"});
    EXPECT_EQ(popup->levelIds, (std::vector<std::string>{"1", "2", "10", "bonus_st001"}));
    // The 24th id starts the second column; a row is 768 / 24 = 32 high.
    for (int i = 0; i < 20; ++i)
        Install("Match3Levels/z" + std::to_string(100 + i) + ".xml", "<root/>");
    // Closed and opened again, since the 20 new files are picked up only on opening. With the
    // first four that makes 24 ids, and the longest, bonus_st001, comes last.
    popup->AcceptMessage(Message("PopupGroupLayer", "SetInactive"));
    popup->AcceptMessage(Request(OpenLevelPopupWidget::kLayerName, "OpenLevelPopup"));
    ASSERT_EQ(popup->levelIds.size(), 24u);
    popup->MouseMove(IPoint(130, kScreenHeight - 10));
    EXPECT_EQ(popup->hoveredIndex, 23);
    // The row is the distance from the top divided by 32: y is 63 here, and (767 - 63) / 32 = 22,
    // the last of the 23 rows. What remains below y = 32 is the cancel band.
    popup->MouseMove(IPoint(5, kScreenHeight - 1 - 32 * 22));
    EXPECT_EQ(popup->hoveredIndex, 22);
    // Past the last entry the hovered id stays; the cancel band clears it.
    popup->MouseMove(IPoint(130, kScreenHeight - 40));
    EXPECT_EQ(popup->hoveredIndex, 22);
    popup->MouseMove(IPoint(130, 31));
    EXPECT_EQ(popup->hoveredIndex, -1);
    // Scrolling by whole columns, within the first and the last entry's.
    for (const auto& [steps, column] : std::vector<std::pair<int, int>>{{-1, 1}, {-5, 1}, {1, 0}, {3, 0}}) {
        // Two columns are in use, so the first visible one can only be 0 or 1, and larger steps
        // stop there. The wheel counts as handled even when nothing moves.
        EXPECT_TRUE(popup->MouseWheel(steps));
        EXPECT_EQ(popup->firstColumn, column) << steps;
    }
    popup->MouseWheel(-1);
    // Scrolled by one column, the top left place shows id 23 instead of id 0.
    EXPECT_TRUE(popup->MouseDown(IPoint(10, kScreenHeight - 10)));
    const std::vector<Message> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].is("Close", "OpenLevelPopup"));
    EXPECT_EQ(Variable(answers[0], "result"), "Ok");
    EXPECT_EQ(Variable(answers[0], "levelId"), popup->levelIds[23]);
}

TEST_F(OpenLevelPopup, ADoubleClickAnswersOnce)
{
    Open({"1", "2"});
    popup->MouseDoubleClick(IPoint(10, kScreenHeight - 40));
    // This press would hit "1", but the double click on the second row has already answered, so it
    // adds nothing.
    popup->MouseDown(IPoint(10, kScreenHeight - 10));
    const std::vector<Message> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Variable(answers[0], "levelId"), "2");
}

TEST_F(OpenLevelPopup, APressBesideTheListStaysOpenAndTheBandCancels)
{
    Open({"1"});
    // With a single id, the second row and the second column are both empty.
    EXPECT_FALSE(popup->MouseDown(IPoint(10, kScreenHeight - 40)));
    EXPECT_FALSE(popup->MouseDown(IPoint(200, kScreenHeight - 10)));
    EXPECT_TRUE(popup->IsActive());
    EXPECT_TRUE(Answers().empty());
    popup->MouseDown(IPoint(500, 5));
    const std::vector<Message> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Variable(answers[0], "result"), "Cancle");
}

TEST_F(OpenLevelPopup, AnEmptyListAnswersCancleOnce)
{
    popup->AcceptMessage(Request(OpenLevelPopupWidget::kLayerName, "OpenLevelPopup"));
    // The cancel comes from Update and not from opening, and further frames must not repeat it.
    for (int frame = 0; frame < 5; ++frame)
        popup->Update(0.1f);
    const std::vector<Message> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Variable(answers[0], "result"), "Cancle");
    EXPECT_FALSE(popup->IsActive());
    // An idle popup never answers.
    for (int frame = 0; frame < 3; ++frame)
        popup->Update(0.1f);
    EXPECT_TRUE(Answers().empty());
}

class ChipSetPopup : public EditorPopups {
protected:
    // Kept as one constant because a test compares the file with it byte for byte to show that
    // cancelling wrote nothing.
    static constexpr const char* kFile = "<root><chipSet id=\"1\"><chip number=\"0\"/><chip number=\"1\"/>"
                                         "<chip number=\"2\"/></chipSet><chipSet id=\"2\"><chip number=\"3\"/>"
                                         "<chip number=\"4\"/><chip number=\"6\"/></chipSet></root>";
    // Rows are 768 / 8 = 96 high: set n (from 1) lies at y = 768 - 96 n.
    static constexpr int kRow = 96;

    void Open(int current)
    {
        // The table lives in gameInfo and not in the popup, so a test has to install its file
        // before calling Open.
        gameInfo.LoadChipSets();
        Message request = Request(ChooseChipSetPopupWidget::kLayerName, "ChooseChipSetPopup");
        request.getVariables().setInt("currentChipSetId", current);
        popup->AcceptMessage(request);
        ASSERT_TRUE(popup->IsActive());
    }
    // Drags a palette chip (all 16 lie in the row at y = 40) to the point.
    void DragChip(int chip, const IPoint& to)
    {
        // Palette chips are 40 apart, so chip 5 is grabbed at x = 205. The press takes hold of the
        // chip and the release drops it.
        EXPECT_TRUE(popup->MouseDown(IPoint(40 * chip + 5, 45)));
        popup->MouseUp(to);
    }
    std::unique_ptr<ChooseChipSetPopupWidget> popup =
        MakePopup<ChooseChipSetPopupWidget>("ChooseChipSetPopupWidget");
};

TEST_F(ChipSetPopup, ChipsDroppedOnASetOrTheFreePlaceEditTheTable)
{
    Install("ChipSets.xml", kFile);
    Open(1);
    ASSERT_EQ(popup->paletteSlots.size(), 16u);
    EXPECT_EQ(popup->paletteSlots[15].x, 600);
    EXPECT_EQ(popup->paletteSlots[15].y, 40);
    // Chip 5 onto the third chip of set 2.
    DragChip(5, IPoint(80 + 20, kScreenHeight - 2 * kRow + 20));
    // x = 100 falls in the third place, 80 to 119, and y = 596 in the row of set 2, which starts
    // at 576. So the 6 there becomes a 5.
    EXPECT_EQ(ChipSets().at(2), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(popup->draggedSlot, -1);
    // Onto the free place after the last set: a new set of five.
    DragChip(7, IPoint(200, kScreenHeight - 3 * kRow + 50));
    // Set 3 does not exist yet, and its row is the free place. Dropping one chip there fills all
    // five places with it.
    EXPECT_EQ(ChipSets().at(3), (std::vector<int>(5, 7)));
    // Dropped on nothing: nothing changes.
    DragChip(9, IPoint(600, 500));
    // y = 500 is within the row of the new set 3, but x = 600 is far to the right of its five
    // chips.
    EXPECT_EQ(ChipSets().size(), 3u);
    // A click on a set selects it without answering.
    EXPECT_FALSE(popup->MouseDown(IPoint(150, kScreenHeight - 2 * kRow + 60)));
    // x = 150 is past the set's three chips but still in its row, and that is enough to select it.
    EXPECT_EQ(popup->currentChipSetId, 2);
    EXPECT_TRUE(Answers().empty());
    // "CANCEL" drops the edits.
    EXPECT_TRUE(popup->MouseDown(IPoint(kScreenWidth - 50, 10)));
    std::vector<Message> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Variable(answers[0], "result"), "Cancle");
    // The edits had already gone into the shared table, so cancelling has to restore it: set 3 is
    // gone and set 2 ends in 6 again.
    EXPECT_EQ(ChipSets(), (std::map<int, std::vector<int>>{{1, {0, 1, 2}}, {2, {3, 4, 6}}}));
    EXPECT_EQ(TestSupport::ReadWholeFile(install.File("ChipSets.xml")), kFile);
}

TEST_F(ChipSetPopup, AcceptWritesTheTableAndAnswersTheSelectedSet)
{
    Install("ChipSets.xml", kFile);
    Open(1);
    DragChip(5, IPoint(100, kScreenHeight - 2 * kRow + 20));
    popup->MouseDown(IPoint(150, kScreenHeight - 2 * kRow + 60));
    // The accept area lies directly above the cancel one: y = 53 accepts, while the other test
    // cancels at y = 10.
    EXPECT_TRUE(popup->MouseDown(IPoint(kScreenWidth - 50, kRow / 2 + 5)));
    const std::vector<Message> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Variable(answers[0], "result"), "Ok");
    int chosen = 0;
    EXPECT_TRUE(TryGetInt(answers[0].getVariables(), "chipSetId", chosen));
    EXPECT_EQ(chosen, 2);
    // Loaded afresh so that the check reads the file and not the table still in memory.
    gameInfo.LoadChipSets();
    EXPECT_EQ(ChipSets().at(2), (std::vector<int>{3, 4, 5}));
}

TEST_F(ChipSetPopup, AnUnreadableFileIsNeverWrittenOver)
{
    Install("ChipSets.xml", "<root><chipSet");
    // Starts before Open, so it also covers what loading the broken file logs.
    LogCapture log;
    Open(1);
    // The table is empty after the failed load, so the top row is the free place and the drop
    // creates the only set. Update is not called before this, because with no sets it answers
    // Cancle, as the next test shows.
    DragChip(2, IPoint(100, kScreenHeight - kRow + 20));
    EXPECT_EQ(ChipSets().size(), 1u);
    popup->MouseDown(IPoint(kScreenWidth - 50, kRow / 2 + 5));
    EXPECT_EQ(TestSupport::ReadWholeFile(install.File("ChipSets.xml")), "<root><chipSet");
    EXPECT_THAT(log.Text(), HasSubstr("ChipSets.xml"));
}

// No file is installed here. The first or second frame gives the answer, but not both.
TEST_F(ChipSetPopup, NoChipSetsAnswerCancleOnce)
{
    Open(1);
    popup->Update(0.1f);
    popup->Update(0.1f);
    EXPECT_EQ(Answers().size(), 1u);
}

class ArtefactPopup : public EditorPopups {
protected:
    std::unique_ptr<ChooseArtefactPopupWidget> popup =
        MakePopup<ChooseArtefactPopupWidget>("ChooseArtefactPopupWidget");
};

TEST_F(ArtefactPopup, ListsByPriceKeepingTextIdOrderAndAnswersTheCellType)
{
    // Coin and Anchor cost the same and stand in the file in the opposite order to the one
    // expected, so the tie has to be settled by text id.
    Install("Artefacts.xml", R"(<a><Artefact nameTextId="Ring" textureId="T" price="200"/>)"
                             R"(<Artefact nameTextId="Coin" textureId="T" price="120"/>)"
                             R"(<Artefact nameTextId="Anchor" textureId="T" price="120"/>)"
                             R"(<Artefact nameTextId="Shell" textureId="T" price="50"/></a>)");
    gameInfo.LoadArtefacts();
    Message request = Request(ChooseArtefactPopupWidget::kLayerName, "ChooseArtefactPopup");
    request.getVariables().setString("cellType", "Box");
    popup->AcceptMessage(request);
    std::vector<std::string> names;
    for (const ArtefactDescription& artefact : popup->artefacts)
        names.push_back(artefact.nameTextId);
    EXPECT_EQ(names, (std::vector<std::string>{"Shell", "Anchor", "Coin", "Ring"}));
    // Rows are 768 / 12 = 64 high; the third entry is Coin.
    EXPECT_FALSE(popup->MouseDown(IPoint(300, kScreenHeight - 10)));
    // y is 630, which is 138 below the top; 138 / 64 gives row 2, the third entry.
    EXPECT_TRUE(popup->MouseDown(IPoint(10, kScreenHeight - 2 * 64 - 10)));
    const std::vector<Message> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Variable(answers[0], "artefactNameTextId"), "Coin");
    // The cell type is handed back unchanged from the request, so the editor can tell which kind
    // of cell the artefact is for.
    EXPECT_EQ(Variable(answers[0], "cellType"), "Box");
}

}  // namespace
