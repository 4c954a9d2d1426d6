/*
 * Checks how the XML of a level becomes a grid of cells and the level's settings. Most tests hand
 * level text to Read, which parses it and lets the reader write into the fixture's grid and
 * numbers; ReadCell does the same for a level of one cell. Reader and grid live as long as one
 * test, so a second Read in the same test starts from what the first one left. LoadLevel is tested
 * through an installed file instead, and HasPlayableCell is called on parsed text without any
 * reader.
 */
#include "../state/GameFilesFixture.h"

#include "core/math/Random.h"
#include "match3board/Match3LevelReader.h"

#include <gmock/gmock.h>

#include <cstddef>
#include <memory>
#include <string>

using ::testing::HasSubstr;

namespace {

// An existing cell without a colour attribute, so it is read as colour -1; the size test uses that
// to tell cells that were read from cells left alone.
const char* const kCell =
    R"(<Cell exists="true" isBornPoint="false" locks="0" ice="0" paints="0" ground="GROUND_ABSENCE" box="BOX_ABSENCE" fallingDown="false"/>)";

std::string Cells(int n, const std::string& cell = kCell)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += cell;
    return text;
}

std::string Line(int cells)
{
    return "<Line>" + Cells(cells) + "</Line>";
}

class LevelReader : public GameFilesTest {
protected:
    LevelReader()
    {
        // The level numbers decide whether a level keeps its own chip set or draws one, so the
        // table is built before any test reads a level.
        ActivePlayer();
        gameInfo.BuildMatch3LevelNumbers();
    }

    // Reads the "Level" element of the text as level id.
    void Read(const std::string& levelText, const std::string& id = "st001")
    {
        // The text is wrapped in a root element because level files hold their Level the same way.
        // A failed ASSERT leaves only this function, which must return void for it; the calling
        // test goes on with the old values.
        Xml::TiXmlDocument document;
        document.Parse(("<root>" + levelText + "</root>").c_str());
        ASSERT_FALSE(document.Error()) << levelText;
        reader.ReadLevel(id, document.RootElement()->FirstChildElement("Level"), *cells, timeLimit, chipSetId, width,
                         height);
    }

    // One cell with the given attributes after the required ones.
    Match3Cell ReadCell(const std::string& attributes)
    {
        // The attributes go in unchecked, so they must be well-formed XML. The result is a copy,
        // which a later read does not alter.
        Read(R"(<Level timeLimit="10" chipSetId="1"><Line><Cell )" + attributes + "/></Line></Level>");
        return (*cells)[0][0];
    }

    Match3LevelReader reader;
    // The grid is large: it lives on the heap.
    struct Grid {
        Match3CellGrid cells;
    };
    std::unique_ptr<Grid> grid = std::make_unique<Grid>();
    Match3CellGrid* cells = &grid->cells;
    // No test expects -5, so an output the reader fails to write shows up as a wrong value.
    std::int32_t timeLimit = -5, chipSetId = -5, width = -5, height = -5;
};

// Leaves out ice, ground, box and fallingDown, which each case adds itself; the space at the end
// keeps the next attribute apart.
const std::string kRequired = R"(exists="true" isBornPoint="false" locks="0" paints="0" )";

TEST_F(LevelReader, SizeComesFromTheFirstLineAndTheLinesRead)
{
    (*cells)[6][5].color = 7;
    (*cells)[7][5].color = 7;
    std::string level = R"(<Level timeLimit="90" chipSetId="2">)";
    for (int y = 0; y < 9; ++y)
        level += Line(y == 5 ? 6 : 8);
    Read(level + "</Level>");
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 9);
    EXPECT_EQ(timeLimit, 90);
    EXPECT_EQ(chipSetId, 2);
    EXPECT_EQ((*cells)[5][5].color, -1);
    EXPECT_EQ((*cells)[6][5].color, 7);  // the short line leaves the rest of its row
    EXPECT_EQ((*cells)[7][5].color, 7);
}

TEST_F(LevelReader, LinesAfterTheEleventhAndCellsAfterTheFourteenthAreNotRead)
{
    std::string level = R"(<Level timeLimit="90" chipSetId="2">)";
    for (int y = 0; y < 12; ++y)
        level += Line(15);
    Read(level + "</Level>");
    EXPECT_EQ(width, 14);
    EXPECT_EQ(height, 11);
}

// A level larger than the board is told in one line naming its file.
TEST_F(LevelReader, ALevelLargerThanTheBoardIsLoggedOnceWithItsFile)
{
    const struct {
        const char* name;
        int lines;
        int cells;
        bool told;
    } cases[] = {
        {"fits", 11, 14, false},
        {"a line too many", 12, 14, true},
        {"a cell too many", 11, 15, true},
        {"far too large", 40, 40, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log grows over the cases, so only the part added by this read is searched.
        const std::size_t before = Log().size();
        std::string level = R"(<Level timeLimit="90" chipSetId="2">)";
        for (int y = 0; y < c.lines; ++y)
            level += Line(c.cells);
        Read(level + "</Level>", "st003");
        const std::string told = Log().substr(before);
        const std::string file = "Match3Levels/st003.xml";
        EXPECT_EQ(told.find(file) != std::string::npos, c.told) << told;
        // The first and the last find agree when the file is named once, and also when it is not
        // named at all.
        EXPECT_EQ(told.find(file), told.rfind(file)) << told;
    }
}

// Only a level whose board holds an existing cell can be played.
TEST(LevelBoard, APlayableCellIsAnExistingCellWithinTheFirstLinesWidth)
{
    // The width of the first line bounds the lines below it: an empty first line rules out an
    // existing cell in the second, and in the last row the cell at index 1 lies outside a width of
    // 1. A cell without the exists attribute does not count, while "1" counts as true.
    const struct {
        const char* level;
        bool playable;
    } cases[] = {
        {"<Level/>", false},
        {"<Level><Line/><Line/></Level>", false},
        {"<Level><Line></Line><Line><Cell exists=\"true\"/></Line></Level>", false},
        {"<Level><Line><Cell exists=\"false\"/><Cell exists=\"0\"/></Line></Level>", false},
        {"<Level><Line><Cell/></Line></Level>", false},
        {"<Level><Line><Cell exists=\"false\"/><Cell exists=\"true\"/></Line></Level>", true},
        {"<Level><Line><Cell exists=\"false\"/></Line><Line><Cell exists=\"1\"/></Line></Level>", true},
        {"<Level><Line><Cell exists=\"false\"/></Line><Line><Cell/><Cell exists=\"true\"/></Line></Level>",
         false},
    };
    for (const auto& c : cases) {
        Xml::TiXmlDocument document;
        document.Parse(c.level);
        ASSERT_FALSE(document.Error()) << c.level;
        EXPECT_EQ(HasPlayableCell(document.RootElement()), c.playable) << c.level;
    }
}

TEST_F(LevelReader, CellAttributesAndTheirRules)
{
    struct Case {
        std::string attributes;
        int color, ice, ground, box;
        bool fallingDown, reshufflable;
    };
    const std::string plain = R"(ground="GROUND_ABSENCE" box="BOX_ABSENCE" fallingDown="false")";
    // The expected fallingDown depends on ground and box. With a box it is false even if the file
    // says true; with ground and no box it is true even if the file says false; with neither, the
    // attribute decides. Unknown names and names in the wrong case read as 0, so the last row has
    // neither and its "1" gives true. An ice of 2 reads as 1.
    const Case cases[] = {
        {kRequired + R"(ice="0" )" + plain, -1, 0, 0, 0, false, true},  // color and reshufflable absent
        {kRequired + R"(ice="2" color="3" reshufflable="false" )" + plain, 3, 1, 0, 0, false, false},
        {kRequired + R"(ice="0" ground="GROUND_EMPTY" box="BOX_ABSENCE" fallingDown="false")", -1, 0, 1, 0, true,
         true},
        {kRequired + R"(ice="0" ground="GROUND_EMPTY" box="BOX_EMPTY" fallingDown="true")", -1, 0, 1, 2, false,
         true},
        {kRequired + R"(ice="0" ground="GROUND_ABSENCE" box="BOX_WITH_CHIP" fallingDown="true")", -1, 0, 0, 1, false,
         true},
        {kRequired + R"(ice="0" ground="Gravel" box="box_empty" fallingDown="1")", -1, 0, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        const Match3Cell cell = ReadCell(c.attributes);
        EXPECT_EQ(cell.color, c.color) << c.attributes;
        EXPECT_EQ(cell.ice, c.ice) << c.attributes;
        EXPECT_EQ(cell.ground, c.ground) << c.attributes;
        EXPECT_EQ(cell.box, c.box) << c.attributes;
        EXPECT_EQ(cell.fallingDown, c.fallingDown) << c.attributes;
        EXPECT_EQ(cell.reshufflable, c.reshufflable) << c.attributes;
    }
}

TEST_F(LevelReader, AHoleKeepsDefaultsForEverythingElse)
{
    // Each attribute besides exists differs from the value expected below, so reading any of the
    // checked ones would show.
    const Match3Cell cell = ReadCell(R"(exists="false" isBornPoint="true" locks="2" ice="1" paints="2" color="4")");
    EXPECT_EQ(cell.color, -2);
    EXPECT_FALSE(cell.isBornPoint);
    EXPECT_EQ(cell.locks, 0);
    EXPECT_EQ(cell.ice, 0);
    EXPECT_EQ(cell.paints, 0);
}

TEST_F(LevelReader, ArtefactsAreReadWithTheirGroundOrBox)
{
    Match3Cell cell = ReadCell(kRequired + R"(ice="0" ground="GROUND_WITH_ARTEFACT" artefactNameTextId="Ring"
        box="BOX_ABSENCE" fallingDown="false")");
    EXPECT_EQ(cell.ground, 9);
    EXPECT_EQ(cell.artefactNameTextId, "Ring");
    // This read goes into the grid cell that held the ring, so it also shows that the earlier name
    // does not stay behind.
    cell = ReadCell(kRequired + R"(ice="0" ground="GROUND_EMPTY" artefactNameTextId="Ring" box="BOX_ABSENCE"
        fallingDown="false")");
    EXPECT_EQ(cell.artefactNameTextId, "");
}

TEST_F(LevelReader, LevelsAfterTheSixteenthDrawTheirChipSet)
{
    Read(R"(<Level timeLimit="10" chipSetId="5">)" + Line(3) + "</Level>", "st016");
    EXPECT_EQ(chipSetId, 5);
    Read(R"(<Level timeLimit="10" chipSetId="99">)" + Line(3) + "</Level>", "st999");  // not in the table: -1
    EXPECT_EQ(chipSetId, 99);
    // The draw is random and not seeded, so only its range is checked, over 20 reads. The 99 in
    // the file lies outside 1 to 8 and would fail if it were kept.
    for (int i = 0; i < 20; ++i) {
        Read(R"(<Level timeLimit="10" chipSetId="99">)" + Line(3) + "</Level>", "st017");
        EXPECT_GE(chipSetId, 1);
        EXPECT_LE(chipSetId, 8);
        EXPECT_EQ(reader.chipSetId, chipSetId);
    }
}

TEST_F(LevelReader, BackgroundsComeFromTheFolderOrAreDrawn)
{
    // Installed out of order and beside a text file: the list is expected sorted and with the XML
    // files only, which puts 2.xml at index 1.
    Install("Match3Levels/Backgrounds/2.xml", "<TankInfo/>");
    Install("Match3Levels/Backgrounds/1.xml", "<TankInfo/>");
    Install("Match3Levels/Backgrounds/notes.txt", "");
    Read(R"(<Level timeLimit="10" chipSetId="1" background="2.xml"/>)");
    EXPECT_EQ(reader.backgrounds, (std::vector<std::string>{"1.xml", "2.xml"}));
    EXPECT_EQ(reader.backgroundIndex, 1);
    // A background that is not in the folder is added at the end of the list, here at index 2
    // after the two files.
    Read(R"(<Level timeLimit="10" chipSetId="1" background="Other.xml"/>)");
    EXPECT_EQ(reader.backgrounds.back(), "Other.xml");
    EXPECT_EQ(reader.backgroundIndex, 2);
    for (unsigned seed = 1; seed <= 10; ++seed) {
        Core::SeedRand(seed);
        Read(R"(<Level timeLimit="10" chipSetId="1"/>)");
        EXPECT_THAT(reader.background, ::testing::MatchesRegex("[0-9]+\\.xml"));
        // The conversion stops at the dot, so "12.xml" gives 12.
        const int n = std::stoi(reader.background);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 20);
    }
}

TEST_F(LevelReader, CoinTimesHaveDefaults)
{
    Read(R"(<Level timeLimit="10" chipSetId="1"/>)");
    EXPECT_FLOAT_EQ(reader.GetSilverCoinFallingTime(), 0.33f);
    EXPECT_FLOAT_EQ(reader.goldCoinFallingTime, 0.66f);
    Read(R"(<Level timeLimit="10" chipSetId="1" silverCoinFallingTime="0.2" goldCoinFallingTime="0.5"/>)");
    EXPECT_FLOAT_EQ(reader.GetSilverCoinFallingTime(), 0.2f);
    EXPECT_FLOAT_EQ(reader.goldCoinFallingTime, 0.5f);
}

TEST_F(LevelReader, MissingRequiredAttributesAreLoggedAndReadAsZero)
{
    Read(R"(<Level><Line><Cell exists="true"/></Line></Level>)", "st007");
    // Zero is written over the -5 the numbers start with, so a missing attribute is not simply
    // skipped.
    EXPECT_EQ(timeLimit, 0);
    EXPECT_EQ(chipSetId, 0);
    EXPECT_EQ((*cells)[0][0].locks, 0);
    EXPECT_EQ((*cells)[0][0].ground, 0);
    EXPECT_THAT(Log(), HasSubstr("level st007 lacks the attribute \"timeLimit\""));
}

TEST_F(LevelReader, LoadLevelReadsTheFileOfItsLevelIdAndRefusesPaths)
{
    Install("Match3Levels/st003.xml", R"(<root><Level timeLimit="77" chipSetId="3">)" + Line(4) + "</Level></root>");
    reader.levelId = "st003";
    EXPECT_TRUE(reader.LoadLevel(*cells, width, height));
    EXPECT_EQ(reader.timeLimit, 77);
    EXPECT_EQ(width, 4);
    // The first id has no file. The second would lead back to the installed st003.xml if it were
    // joined into a path, so only a check of the id itself can refuse it.
    for (const char* id : {"st004", "../Match3Levels/st003", "..", ""}) {
        reader.levelId = id;
        EXPECT_FALSE(reader.LoadLevel(*cells, width, height)) << id;
    }
    EXPECT_TRUE(IsSafeLevelId("bonus_st001"));
    for (const char* unsafe : {"a\\b", "a/b", "../x", "a\nb", "a\tb", "\x7f"})
        EXPECT_FALSE(IsSafeLevelId(unsafe)) << unsafe;
}

}  // namespace
