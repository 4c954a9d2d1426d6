/*
 * Saves boards through the editor into a temporary install and checks the level file, the popup
 * asked for and the remembered level id. Save puts the id on the editor's level and calls
 * SaveLevel; a popup's answer comes back through AcceptMessage, which can write the same level
 * again. The later tests load a level laid out by hand before saving it, because the writer works
 * from the existing file and changes just the parts that differ. The last test builds the XML
 * document directly, with no file involved.
 */
#include "../state/GameFilesFixture.h"
#include "Match3EditorBoard.h"
#include "fixtures/ReadOnlyFolder.h"

#include "core/Log.h"
#include "core/messages/MessageManagerImpl.h"
#include "support/TempDir.h"
#include "support/TextMatch.h"
#include "widgets/MessageVariables.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using TestSupport::PlainDiff;

namespace {

// Gives each test its own board and install folder. The message queue is global, so it is emptied
// before and after a test; a popup left by one test would otherwise turn up in the next one's
// AskedPopups.
class LevelWriter : public GameFilesTest {
protected:
    LevelWriter()
    {
        Core::messageManager.ClearAll();
        // The folder has to exist even for tests that save nothing, since
        // std::filesystem::is_empty throws on a missing path.
        std::filesystem::create_directories(install.File("Match3Levels"));
    }
    ~LevelWriter() override { Core::messageManager.ClearAll(); }

    bool Save(const std::string& id, bool overwrite)
    {
        // SaveLevel takes no id of its own. The id stays on the level afterwards, so a later "Ok"
        // answer writes to the same file.
        board.editor.level->levelId = id;
        return board.editor.SaveLevel(board.grid->cells, board.sizeX, board.sizeY, overwrite);
    }

    // Taking the popups removes them, so a second call reports just what was asked since the
    // first.
    static std::vector<std::string> AskedPopups() { return TakeAskedPopups(); }

    std::string LevelFile(const std::string& id) const { return install.File("Match3Levels/" + id + ".xml"); }

    EditorBoard board;
};

std::string ReviewedFile(const std::string& name)
{
    // Without the environment variable the path is relative to the working directory, so the tests
    // must then run from the source root.
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    return TestSupport::ReadWholeFile(std::string(source ? source : ".") + "/game/tests/editors/" + name);
}

// Two cells: a golden chip of colour 0 with a born point and a lock, and a
// random chip over an artefact ground that is not reshuffled. The header
// keeps a new editor's coin times (-1).
TEST_F(LevelWriter, WritesTheReviewedFile)
{
    ActivePlayer();
    board.Set({"0o"});
    Match3Cell& first = board.Cell(0, 0);
    first.isBornPoint = true;
    first.locks = 1;
    first.paints = 2;
    Match3Cell& second = board.Cell(1, 0);
    second.ground = GROUND_WITH_ARTEFACT;
    second.artefactNameTextId = "ArtefactAnchor";
    second.fallingDown = true;
    second.reshufflable = false;
    Match3LevelReader& level = *board.editor.level;
    level.timeLimit = 90;
    level.chipSetId = 2;
    level.background = "3.xml";
    EXPECT_TRUE(Save("e1", false));
    EXPECT_EQ(TestSupport::ReadWholeFile(LevelFile("e1")), ReviewedFile("Match3LevelTwoCells.xml"));
    EXPECT_EQ(AskedPopups(), (std::vector<std::string>{"LevelSavedPopup"}));
    EXPECT_EQ(gameInfo.getLocalString("Match3:LevelId", ""), "e1");
    // An overwrite replaces the file without asking or reporting, and the
    // install's file keeps the permissions it had.
    std::filesystem::permissions(LevelFile("e1"), std::filesystem::perms(0644));
    board.Set({"o"});
    EXPECT_TRUE(Save("e1", true));
    // The new board has no artefact, so finding the old name here would mean that the earlier
    // content had been merged rather than replaced.
    EXPECT_THAT(TestSupport::ReadWholeFile(LevelFile("e1")), ::testing::Not(HasSubstr("ArtefactAnchor")));
    // A writer that puts a new file in place of the old one has to carry the mode over.
    EXPECT_EQ(std::filesystem::status(LevelFile("e1")).permissions(), std::filesystem::perms(0644));
    EXPECT_TRUE(AskedPopups().empty());
}

// A save without overwrite returns false and leaves the file alone when one exists, yet the id is
// remembered even before the question is answered.
TEST_F(LevelWriter, AnExistingFileIsOnlyAskedAboutButTheLevelIdIsKept)
{
    ActivePlayer();
    Install("Match3Levels/st002.xml", "old");
    board.Set({"o"});
    EXPECT_FALSE(Save("st002", false));
    EXPECT_EQ(TestSupport::ReadWholeFile(LevelFile("st002")), "old");
    EXPECT_EQ(AskedPopups(), (std::vector<std::string>{"OverwriteLevelPopup"}));
    EXPECT_EQ(gameInfo.getLocalString("Match3:LevelId", ""), "st002");
    // The answer Ok writes it.
    Message answer("Close", "OverwriteLevelPopup");
    // The popup's answer arrives as a "Close" message whose "result" variable decides; "Ok"
    // repeats the save, this time over the existing file.
    answer.getVariables().setString("result", "Ok");
    board.editor.AcceptMessage(answer, board.grid->cells, board.sizeX, board.sizeY);
    EXPECT_THAT(TestSupport::ReadWholeFile(LevelFile("st002")), HasSubstr("<Cell exists=\"true\""));
}

TEST_F(LevelWriter, TheAnswerCancleWritesNothing)
{
    Install("Match3Levels/st002.xml", "old");
    board.Set({"o"});
    // The id is set by hand because no Save went before. Otherwise the untouched file could be due
    // to the missing id instead of the answer.
    board.editor.level->levelId = "st002";
    Message answer("Close", "OverwriteLevelPopup");
    answer.getVariables().setString("result", "Cancle");
    board.editor.AcceptMessage(answer, board.grid->cells, board.sizeX, board.sizeY);
    EXPECT_EQ(TestSupport::ReadWholeFile(LevelFile("st002")), "old");
}

TEST_F(LevelWriter, AFailedOverwriteKeepsTheOldFileAndSaysSo)
{
    Install("Match3Levels/st002.xml", "old");
    board.Set({"o"});
    {
        // The inner block restores the folder's permissions before the checks and before the
        // install folder is cleaned up. Mode 0555 refuses new entries in the folder.
        ReadOnlyFolder readOnly(install.File("Match3Levels"), install.Path());
        EXPECT_FALSE(Save("st002", true));
    }
    EXPECT_EQ(TestSupport::ReadWholeFile(LevelFile("st002")), "old");
    EXPECT_EQ(AskedPopups(), (std::vector<std::string>{"LevelNotSavedPopup"}));
    EXPECT_THAT(Log(), HasSubstr("Match3Levels/st002.xml"));
    // One entry means that the failed save left no half-written file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(install.File("Match3Levels")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(LevelWriter, UnsafeIdsWriteNothing)
{
    ActivePlayer();
    gameInfo.setLocalString("Match3:LevelId", "st003");
    board.Set({"o"});
    // The first id would climb out of the level folder, the second holds a line break and the
    // third is empty. Overwrite is true, so the refusal comes from the id and not from an existing
    // file.
    for (const char* id : {"../x", "a\nb", ""}) {
        EXPECT_FALSE(Save(id, true)) << id;
        EXPECT_EQ(AskedPopups(), (std::vector<std::string>{"LevelNotSavedPopup"})) << id;
    }
    // This is where "Match3Levels/../x.xml" would end up.
    EXPECT_FALSE(std::filesystem::exists(install.File("x.xml")));
    EXPECT_TRUE(std::filesystem::is_empty(install.File("Match3Levels")));
    // A refused id does not replace the remembered one, unlike an id whose file merely exists
    // already.
    EXPECT_EQ(gameInfo.getLocalString("Match3:LevelId", ""), "st003");
}

// A level file as kept by hand: a declaration, two-space indentation, the
// cells' attributes in an order of their own with "reshufflable" spelled
// out, no coin falling times, an ice of 2 (read as 1) and a comment.
const char* const kHandKeptLevel =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<root>\n"
    "  <!-- two rows -->\n"
    "  <Level timeLimit=\"180\" chipSetId=\"1\" background=\"1.xml\">\n"
    "    <Line>\n"
    "      <Cell exists=\"true\" isBornPoint=\"true\" locks=\"0\" ice=\"2\" paints=\"0\" color=\"2\" reshufflable=\"true\" ground=\"GROUND_ABSENCE\" box=\"BOX_ABSENCE\" fallingDown=\"false\"/>\n"
    "      <Cell exists=\"true\" isBornPoint=\"true\" locks=\"0\" ice=\"0\" paints=\"0\" color=\"4\" reshufflable=\"true\" ground=\"GROUND_ABSENCE\" box=\"BOX_ABSENCE\" fallingDown=\"false\"/>\n"
    "    </Line>\n"
    "    <Line>\n"
    "      <Cell exists=\"true\" isBornPoint=\"false\" locks=\"0\" ice=\"0\" paints=\"0\" reshufflable=\"true\" ground=\"GROUND_ABSENCE\" box=\"BOX_ABSENCE\" fallingDown=\"false\"/>\n"
    "      <Cell exists=\"true\" isBornPoint=\"false\" locks=\"0\" ice=\"0\" paints=\"1\" reshufflable=\"true\" ground=\"GROUND_ABSENCE\" box=\"BOX_ABSENCE\" fallingDown=\"false\"/>\n"
    "    </Line>\n"
    "  </Level>\n"
    "</root>\n";

// The lines of the hand-kept level's cells, row by row.
std::string HandKeptCell(int row, int column)
{
    std::string text = kHandKeptLevel;
    std::size_t at = 0;
    // Finds the cell by counting matches, two to a row: row 1, column 1 takes four passes.
    // Searching from at + 1 steps past the match just found.
    for (int i = 0; i <= row * 2 + column; ++i)
        at = text.find("      <Cell", at + 1);
    // The line is cut from its indentation through its line break, the form in which it appears in
    // the expected diff.
    return text.substr(at, text.find('\n', at) + 1 - at);
}

// Replaces the first occurrence alone, and returns the text unchanged when there is none.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Saved as read, the file stays byte for byte; a painted cell changes its
// line alone, and only its paint; a changed duration its header's value.
TEST_F(LevelWriter, ASavedLevelKeepsItsFileAndChangesOnlyWhatTheDesignerChanged)
{
    ActivePlayer();
    Install("Match3Levels/st002.xml", kHandKeptLevel);
    board.editor.level->levelId = "st002";
    ASSERT_TRUE(board.editor.LoadLevel(board.grid->cells, board.sizeX, board.sizeY));
    EXPECT_TRUE(Save("st002", true));
    // The first cell's ice of 2 is read as 1 but must still stand as 2 in the file: a value that
    // was not changed since loading keeps its written text.
    EXPECT_EQ(PlainDiff(kHandKeptLevel, TestSupport::ReadWholeFile(LevelFile("st002"))), "");

    board.Cell(1, 1).paints = 2;
    board.editor.level->timeLimit = 90;
    EXPECT_TRUE(Save("st002", true));
    const std::string header = "  <Level timeLimit=\"180\" chipSetId=\"1\" background=\"1.xml\">\n";
    // Two lines differ, the header and the last cell; the attribute order, the comment and the ice
    // of 2 stay as they were.
    EXPECT_EQ(PlainDiff(kHandKeptLevel, TestSupport::ReadWholeFile(LevelFile("st002"))),
              "-" + header + "+" + Replaced(header, "180", "90") + "-" + HandKeptCell(1, 1) + "+" +
                  Replaced(HandKeptCell(1, 1), "paints=\"1\"", "paints=\"2\""));
}

// A board grown by a column and a row gains a cell in each line and a line,
// laid out as their neighbours.
TEST_F(LevelWriter, NewCellsAndLinesTakeTheLayoutOfTheirNeighbours)
{
    ActivePlayer();
    Install("Match3Levels/st002.xml", kHandKeptLevel);
    board.editor.level->levelId = "st002";
    ASSERT_TRUE(board.editor.LoadLevel(board.grid->cells, board.sizeX, board.sizeY));
    board.Click(6, true, 2, 2);  // a plain cell right of and below the board
    ASSERT_EQ(board.sizeX, 3);
    ASSERT_EQ(board.sizeY, 3);
    EXPECT_TRUE(Save("st002", true));
    const std::string saved = TestSupport::ReadWholeFile(LevelFile("st002"));
    const std::string newCell = "      <Cell exists=\"false\" isBornPoint=\"false\" locks=\"0\" ice=\"0\" paints=\"0\" "
                                "reshufflable=\"true\" ground=\"GROUND_ABSENCE\" box=\"BOX_ABSENCE\" fallingDown=\"false\"/>\n";
    const std::string plainCell = Replaced(newCell, "exists=\"false\"", "exists=\"true\"");
    // Going from 2 x 2 to 3 x 3 adds five cells: a hole at the end of both old lines, then a new
    // line of two holes and the painted cell.
    EXPECT_EQ(PlainDiff(kHandKeptLevel, saved),
              "+" + newCell + "+" + newCell + "+    <Line>\n+" + newCell + "+" + newCell + "+" + plainCell + "+    </Line>\n");
}

TEST_F(LevelWriter, AnEmptyBoardHasALevelWithoutLines)
{
    Xml::TiXmlDocument document;
    // With a size of 0 by 0 the "Level" element is still written, but has no children.
    BuildLevelDocument(document, *board.editor.level, board.grid->cells, 0, 0);
    const Xml::TiXmlElement* level = document.RootElement()->FirstChildElement("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->FirstChild(), nullptr);
}

}  // namespace
