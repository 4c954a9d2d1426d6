/*
 * Checks the level editor's commands by sending it what a user would cause: toolbar presses, popup
 * answers and keys. PressTool goes through the editor's MouseDown, while Answer and Key build a
 * message and pass it through Send to AcceptMessage. Effects show up in four places: the editor's
 * level header, the board of the EditorBoard, the level files in the test's install folder, and
 * outgoing messages. Popup requests wait on the shared message queue until a test takes them, so a
 * test has to empty the queue before it checks the next step. Messages for the field are kept by
 * name in board.sent.
 */
#include "../state/GameFilesFixture.h"
#include "Match3EditorBoard.h"
#include "fixtures/ReadOnlyFolder.h"

#include "gui/ScreenImpl.h"
#include "support/TempDir.h"
#include "widgets/MessageVariables.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

// A small saved level: one random chip.
constexpr const char* kSavedLevel = R"(<root><Level timeLimit="60" chipSetId="2"><Line>)"
                                    R"(<Cell exists="true" isBornPoint="true" paints="2"/></Line></Level></root>)";

class EditorCommands : public GameFilesTest {
protected:
    // The message manager is shared by the whole process, so it is cleared on both sides of a
    // test; a message left over would be counted as a popup this test asked for.
    EditorCommands()
    {
        Core::messageManager.ClearAll();
        // Some tests save a level without installing one first, so the folder has to be there
        // already.
        std::filesystem::create_directories(install.File("Match3Levels"));
        // The tools get null for their pictures, but they are still registered with positions,
        // which PressTool looks up.
        board.editor.RegisterTools([](const std::string&) { return nullptr; });
        board.editor.isActive = true;
    }
    ~EditorCommands() override { Core::messageManager.ClearAll(); }

    // The files all get the same text, so comparing a file with kSavedLevel later tells whether
    // the editor has written it since.
    void InstallLevels(std::initializer_list<const char*> ids)
    {
        for (const char* id : ids)
            Install(std::string("Match3Levels/") + id + ".xml", kSavedLevel);
    }
    std::string LevelFile(const std::string& id) const { return install.File("Match3Levels/" + id + ".xml"); }
    bool LevelExists(const std::string& id) const { return std::filesystem::exists(LevelFile(id)); }

    // A press on the centre of a toolbar button.
    void PressTool(int tool)
    {
        // MouseDown has no argument for the button. The state is set in the shared input system
        // beforehand and released afterwards, so the next step doesn't start with a held button.
        EditorBoard::Buttons(true, false);
        // The press lands 19 units in from the tool's position on both axes. The cell passed along
        // is -1, -1 and not existing, so only the toolbar can take the press.
        const IPoint centre = board.editor.tools.at(tool).position + IPoint(19, 19);
        EXPECT_TRUE(board.editor.MouseDown(centre, board.grid->cells, board.sizeX, board.sizeY, -1, -1, false));
        EditorBoard::Buttons(false, false);
    }
    // Builds the message a closing popup sends: "Close" with the popup's name as data, the button
    // in "result" and the popup's fields as further string variables. Integer variables don't fit
    // here; such an answer is built by hand.
    void Answer(const std::string& popup, const std::string& result,
                std::initializer_list<std::pair<const char*, const char*>> strings = {})
    {
        Message answer("Close", popup);
        answer.getVariables().setString("result", result);
        for (const auto& [name, value] : strings)
            answer.getVariables().setString(name, value);
        Send(answer);
    }
    // Cells and sizes belong to the board, not to the editor. Loading or clearing a level changes
    // them through these arguments, so tests read the outcome from board.
    void Send(const Message& message)
    {
        board.editor.AcceptMessage(message, board.grid->cells, board.sizeX, board.sizeY);
    }
    void Key(int code) { Send(Message("KeyPress", std::to_string(code))); }
    Match3LevelReader& Level() { return *board.editor.level; }
    // A board the editor may leave: a born point and a painted cell.
    void PlayableBoard()
    {
        // Set resets both cells and the size, so a test that has spoilt the board gets a playable
        // one back by calling this again.
        board.Set({"oo"});
        board.Cell(0, 0).isBornPoint = true;
        board.Cell(1, 0).paints = 1;
    }

    EditorBoard board;
};

// Levels 1, 2 and 4 exist and 2 is open, so the lowest free number is 3. Both answers lead there;
// they differ only in whether level 2 is written first.
TEST_F(EditorCommands, ANewLevelTakesTheLowestFreeNumberWhateverTheOverwriteAnswer)
{
    for (const char* result : {"Ok", "Cancle"}) {
        // Installed again in each round, because the Ok round has overwritten level 2 and the
        // comparison with kSavedLevel below needs the original text.
        InstallLevels({"1", "2", "4"});
        Level().levelId = "2";
        Level().chipSetId = 5;
        Level().timeLimit = 30;
        board.Set({"0", "0"});
        PressTool(42);
        EXPECT_EQ(TakeAskedPopups(), (std::vector<std::string>{"OverwriteLevelPopup"})) << result;
        // The request for a new level is remembered while the overwrite question is open, and the
        // answer clears it.
        EXPECT_TRUE(board.editor.newLevelPending);
        Answer("OverwriteLevelPopup", result);
        EXPECT_EQ(Level().levelId, "3") << result;
        EXPECT_EQ(board.sizeX, 0);
        EXPECT_EQ(board.sizeY, 0);
        EXPECT_EQ(Level().chipSetId, 1);
        EXPECT_EQ(Level().timeLimit, 100);
        EXPECT_FALSE(board.editor.newLevelPending);
        // Only Ok wrote the old level first.
        EXPECT_EQ(TestSupport::ReadWholeFile(LevelFile("2")) == kSavedLevel, std::string(result) != "Ok") << result;
        // The new level has a number but no file yet. That keeps 3 free for the second round and
        // makes the press after the loop find a level that is already new.
        EXPECT_FALSE(LevelExists("3"));
    }
    // A level without a file is new already.
    PressTool(42);
    EXPECT_EQ(TakeAskedPopups(), (std::vector<std::string>{"CurrentLevelIsAlreadyNewPopup"}));
    EXPECT_FALSE(board.editor.newLevelPending);
}

TEST_F(EditorCommands, TheDurationPopupOffersAndReadsBackTheHeader)
{
    Level().timeLimit = 75;
    // The popup shows hundredths as whole numbers, cut off and not rounded: 0.29f is stored
    // slightly below 0.29, so it is offered as 28. 0.5f is exact and gives 50.
    Level().goldCoinFallingTime = 0.29f;
    Level().silverCoinFallingTime = 0.5f;
    PressTool(46);
    const std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    std::string seconds, gold, silver;
    TryGetString(queued[0].getVariables(), "LevelDuration", seconds);
    TryGetString(queued[0].getVariables(), "EditBoxGold", gold);
    TryGetString(queued[0].getVariables(), "EditBoxSilver", silver);
    EXPECT_EQ(seconds, "75");
    EXPECT_EQ(gold, "28");
    EXPECT_EQ(silver, "50");
    EXPECT_EQ(board.sent, (std::vector<std::string>{"MouseUp"}));

    // Seconds below 1 or not a number become 1. The coin times are read as hundredths and kept
    // within 0 and 1: "150" gives 1.0, "-5" and "x" give 0, "40" gives 0.4.
    const struct {
        const char *seconds, *gold;
        int timeLimit;
        float goldTime;
    } cases[] = {{"0", "150", 1, 1.0f}, {"abc", "-5", 1, 0.0f}, {"", "x", 1, 0.0f}, {"90", "40", 90, 0.4f}};
    for (const auto& c : cases) {
        Answer("SetLevelDurationPopup", "Ok",
               {{"LevelDuration", c.seconds}, {"EditBoxGold", c.gold}, {"EditBoxSilver", "66"}});
        EXPECT_EQ(Level().timeLimit, c.timeLimit) << c.seconds;
        EXPECT_FLOAT_EQ(Level().goldCoinFallingTime, c.goldTime) << c.gold;
        EXPECT_FLOAT_EQ(Level().silverCoinFallingTime, 0.66f);
    }
    // Cancle changes nothing.
    Answer("SetLevelDurationPopup", "Cancle", {{"LevelDuration", "5"}});
    // The 90 comes from the last case above; the 5 in the cancelled answer is ignored.
    EXPECT_EQ(Level().timeLimit, 90);
}

TEST_F(EditorCommands, AnIdThatIsTakenEmptyOrNoFileNameAsksForAnother)
{
    InstallLevels({"3", "7"});
    Level().levelId = "3";
    PlayableBoard();
    // "7" belongs to another level, "" names nothing, and the last two contain a path separator.
    // Each is refused before anything is written or renamed.
    for (const char* id : {"7", "", "../x", "a/b"}) {
        Answer("SetLevelIdPopup", "Ok", {{"LevelId", id}});
        EXPECT_EQ(TakeAskedPopups(), (std::vector<std::string>{"ChooseAnotherIdPopup"})) << id;
        EXPECT_EQ(Level().levelId, "3");
    }
    EXPECT_EQ(TestSupport::ReadWholeFile(LevelFile("7")), kSavedLevel);
    EXPECT_EQ(TestSupport::ReadWholeFile(LevelFile("3")), kSavedLevel);
    // This is where "../x" would have ended up, one folder above the levels.
    EXPECT_FALSE(std::filesystem::exists(install.File("x.xml")));
}

TEST_F(EditorCommands, RenamingWritesTheNewFileBeforeRemovingTheOld)
{
    InstallLevels({"3"});
    Level().levelId = "3";
    PlayableBoard();
    // The same id is written again in place.
    Answer("SetLevelIdPopup", "Ok", {{"LevelId", "3"}});
    EXPECT_THAT(TestSupport::ReadWholeFile(LevelFile("3")), HasSubstr("<Line>"));
    // The file now holds the two-cell board instead of the installed text, so the same id counts
    // as a save and not as an id that is taken.
    EXPECT_NE(TestSupport::ReadWholeFile(LevelFile("3")), kSavedLevel);
    // A write that fails keeps the level and its id.
    {
        // The folder is read-only just for this block. The object's end makes it writable again,
        // which the rename further down depends on.
        ReadOnlyFolder readOnly(install.File("Match3Levels"), install.Path());
        Answer("SetLevelIdPopup", "Ok", {{"LevelId", "9"}});
    }
    EXPECT_EQ(Level().levelId, "3");
    EXPECT_TRUE(LevelExists("3"));
    EXPECT_FALSE(LevelExists("9"));
    // The queue was not emptied after the save in place, so finding exactly one popup also shows
    // that the successful save asked for nothing.
    EXPECT_EQ(TakeAskedPopups(), (std::vector<std::string>{"LevelNotSavedPopup"}));
    // Then the move: only level 9 is left, holding the board.
    Answer("SetLevelIdPopup", "Ok", {{"LevelId", "9"}});
    EXPECT_EQ(Level().levelId, "9");
    EXPECT_FALSE(LevelExists("3"));
    // The installed text has paints="2"; the 1 can only come from the second cell of
    // PlayableBoard.
    EXPECT_THAT(TestSupport::ReadWholeFile(LevelFile("9")), HasSubstr("paints=\"1\""));
    // Cancle renames nothing.
    Answer("SetLevelIdPopup", "Cancle", {{"LevelId", "11"}});
    EXPECT_EQ(Level().levelId, "9");
    EXPECT_FALSE(LevelExists("11"));
}

TEST_F(EditorCommands, TheBackgroundArrowsWrapAndDoNothingWithoutBackgrounds)
{
    PressTool(50);
    EXPECT_TRUE(TakeQueuedMessages().empty());
    Level().backgrounds = {"a.xml", "b.xml", "c.xml"};
    Level().backgroundIndex = 0;
    // Tool 50 steps back and 51 forward through three backgrounds: 0 wraps to 2, then 1, then
    // forward to 2 and round to 0. Each step starts from the index the previous one left.
    const struct {
        int tool, index;
    } steps[] = {{50, 2}, {50, 1}, {51, 2}, {51, 0}};
    for (const auto& step : steps) {
        PressTool(step.tool);
        EXPECT_EQ(Level().backgroundIndex, step.index);
        // The name and the index have to move together, and the queued message carries that same
        // name.
        EXPECT_EQ(Level().background, Level().backgrounds[std::size_t(step.index)]);
        const std::vector<Message> queued = TakeQueuedMessages();
        ASSERT_EQ(queued.size(), 1u);
        std::string filename;
        EXPECT_TRUE(queued[0].is("ChangeBackground"));
        EXPECT_TRUE(TryGetString(queued[0].getVariables(), "filename", filename));
        EXPECT_EQ(filename, Level().background);
    }
    EXPECT_TRUE(board.sent.empty());
}

TEST_F(EditorCommands, ClosingNeedsABornPointAndMoneyWhateverTheAnswer)
{
    // Each entry takes away one thing a level needs. A born point counts only on a cell with
    // neither ground nor box, paint counts as money, and a board without columns has no cells to
    // offer either.
    const struct {
        const char* name;
        std::function<void(EditorBoard&)> spoil;
    } boards[] = {
        {"no born point", [](EditorBoard& b) { b.Cell(0, 0).isBornPoint = false; }},
        {"born point on ground", [](EditorBoard& b) { b.Cell(0, 0).ground = GROUND_EMPTY; }},
        {"born point in a box", [](EditorBoard& b) { b.Cell(0, 0).box = BOX_WITH_CHIP; }},
        {"no money", [](EditorBoard& b) { b.Cell(1, 0).paints = 0; }},
        {"no columns", [](EditorBoard& b) { b.sizeX = 0; }},
    };
    // Level 5 has no file, so any write during the loop would show up as a new one.
    Level().levelId = "5";
    for (const auto& spoilt : boards)
        for (const char* result : {"Ok", "Cancle"}) {
            // Rebuilt for every answer, since the previous round spoilt the cells or the size.
            PlayableBoard();
            spoilt.spoil(board);
            Answer("CloseEditorPopup", result);
            EXPECT_EQ(TakeAskedPopups(), (std::vector<std::string>{"CheckLevelPopup"})) << spoilt.name;
            EXPECT_TRUE(board.editor.IsActive()) << spoilt.name;
            EXPECT_FALSE(LevelExists("5")) << spoilt.name;
        }
    // Money may also be treasure.
    PlayableBoard();
    // Without paint, the diamonds in the box are the only money left on the board, and that is
    // enough.
    board.Cell(1, 0).paints = 0;
    board.Cell(1, 0).box = BOX_WITH_DIAMONDS;
    EXPECT_TRUE(Match3Editor::IsPlayable(board.grid->cells, board.sizeX, board.sizeY));
}

// The same level is closed three times: unsaved, with a failing write, and with a working one. The
// editor becomes inactive only the last time, so each step relies on the one before having left it
// open.
TEST_F(EditorCommands, ClosingWritesAndPlaysTheLevelOrStaysWhenItIsNotSaved)
{
    Level().levelId = "5";
    PlayableBoard();
    // Not saved and no file: the editor stays.
    Answer("CloseEditorPopup", "Cancle");
    EXPECT_EQ(TakeAskedPopups(), (std::vector<std::string>{"LevelNotSavedPopup"}));
    EXPECT_TRUE(board.editor.IsActive());
    // A write that fails says so and stays too.
    {
        ReadOnlyFolder readOnly(install.File("Match3Levels"), install.Path());
        Answer("CloseEditorPopup", "Ok");
    }
    EXPECT_EQ(TakeAskedPopups(), (std::vector<std::string>{"LevelNotSavedPopup"}));
    EXPECT_TRUE(board.editor.IsActive());
    // Counted over both refused attempts: the field is not told to load a level that has no file.
    EXPECT_EQ(board.Sent("LoadLevel"), 0);
    // Written: the field plays the level.
    Answer("CloseEditorPopup", "Ok");
    EXPECT_TRUE(LevelExists("5"));
    EXPECT_FALSE(board.editor.IsActive());
    EXPECT_EQ(board.Sent("LoadLevel"), 1);
}

TEST_F(EditorCommands, ZAndXStepThroughTheLevelFilesByName)
{
    InstallLevels({"1", "2", "10"});
    // Listed by name: 1, 10, 2.
    const struct {
        const char* from;
        int key;
        const char* to;
    } steps[] = {{"1", 'z', "1"}, {"1", 'x', "10"}, {"10", 'x', "2"}, {"2", 'x', "2"}, {"2", 'z', "10"},
                 {"nofile", 'x', "nofile"}, {"1", 'q', "1"}};
    for (const auto& step : steps) {
        Level().levelId = step.from;
        // Cleared for each step, so that the count below covers a single key press.
        board.sent.clear();
        Key(step.key);
        EXPECT_EQ(Level().levelId, step.to) << step.from << " " << char(step.key);
        // A load is sent exactly when the id changes. Both ends of the list stop instead of
        // wrapping, an id without a file has no neighbours, and other keys do not step.
        EXPECT_EQ(board.Sent("LoadLevel"), std::string(step.from) == step.to ? 0 : 1) << step.from;
    }
    // The level read is the file's.
    EXPECT_EQ(board.sizeX, 1);
    // The header came from a file as well; 60 is the time limit in kSavedLevel.
    EXPECT_EQ(Level().timeLimit, 60);
    // F5 asks the closing question, o the level chooser.
    Key(-116);
    Key('o');
    EXPECT_EQ(TakeAskedPopups(), (std::vector<std::string>{"CloseEditorPopup", "OpenLevelPopup"}));
}

TEST_F(EditorCommands, ThePopupsAnswersSetTheToolsAndTheHeader)
{
    InstallLevels({"4"});
    Install("Artefacts.xml", R"(<a><Artefact nameTextId="Ring" textureId="RingTex" price="200"/></a>)");
    // The table has to be loaded before the answers below, which name an artefact by its text id.
    gameInfo.LoadArtefacts();
    // The artefact popups are asked with their cell type.
    PressTool(20);
    PressTool(34);
    std::vector<std::string> types;
    for (const Message& request : TakeQueuedMessages()) {
        EXPECT_TRUE(request.is("ChooseArtefactPopupLayer", "Init"));
        std::string type;
        TryGetString(request.getVariables(), "cellType", type);
        types.push_back(type);
    }
    // Tool 20 asks for a ground artefact and tool 34 for one in a box. The popup hands this type
    // back, and it decides which tool the answer selects.
    EXPECT_EQ(types, (std::vector<std::string>{"Ground", "Box"}));
    Answer("ChooseArtefactPopup", "Ok", {{"artefactNameTextId", "Ring"}, {"cellType", "Box"}});
    EXPECT_EQ(board.editor.currentTool, 34);
    EXPECT_EQ(board.editor.artefact.nameTextId, "Ring");
    {
        // "Crown" is not in the table, so the name is logged and the tool stays at 34 although the
        // answer says Ground.
        LogCapture log;
        Answer("ChooseArtefactPopup", "Ok", {{"artefactNameTextId", "Crown"}, {"cellType", "Ground"}});
        EXPECT_THAT(log.Text(), HasSubstr("Crown"));
    }
    EXPECT_EQ(board.editor.currentTool, 34);
    // The chip set popup carries the current set.
    Level().chipSetId = 3;
    PressTool(48);
    const std::vector<Message> requests = TakeQueuedMessages();
    ASSERT_EQ(requests.size(), 1u);
    int offered = 0;
    EXPECT_TRUE(TryGetInt(requests[0].getVariables(), "currentChipSetId", offered));
    EXPECT_EQ(offered, 3);
    // Built by hand because chipSetId is an integer variable and Answer sets only strings.
    Message chipSet("Close", "ChooseChipSetPopup");
    chipSet.getVariables().setString("result", "Ok");
    chipSet.getVariables().setInt("chipSetId", 6);
    Send(chipSet);
    EXPECT_EQ(Level().chipSetId, 6);
    // Deleting is asked, and the answer Ok deletes nothing.
    Level().levelId = "4";
    PressTool(45);
    EXPECT_EQ(TakeAskedPopups(), (std::vector<std::string>{"DeleteLevelPopup"}));
    Answer("DeleteLevelPopup", "Ok");
    EXPECT_EQ(TestSupport::ReadWholeFile(LevelFile("4")), kSavedLevel);
    // The chosen level is loaded by the field and read into the board.
    Level().levelId = "other";
    Answer("OpenLevelPopup", "Ok", {{"levelId", "4"}});
    EXPECT_EQ(board.Sent("LoadLevel"), 1);
    EXPECT_EQ(Level().levelId, "4");
    // The born point comes from kSavedLevel, so the file's cells have reached the board and not
    // just its id.
    EXPECT_TRUE(board.Cell(0, 0).isBornPoint);
}

}  // namespace
