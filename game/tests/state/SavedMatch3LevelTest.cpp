/*
 * Checks that a match-3 level in progress survives being saved as XML and that incomplete records
 * still load. Written and Read wrap the two directions, and Sample gives a small level for the
 * round trip. The other tests feed hand-written XML and compare the values with the defaults,
 * while a LogCapture created before reading shows whether the input was reported.
 */
#include "state/SavedMatch3Level.h"

#include "support/LogCapture.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::PrintedXml;

// A field of two cells in one row that set mostly different members, so a value lost or given to
// the wrong cell changes the text. The times 61.5 and 0.25 have exact binary forms and print back
// unchanged.
SavedMatch3Level Sample()
{
    SavedMatch3Level level;
    level.levelId = "st007";
    level.levelNum = 7;
    level.allPaints = 12;
    level.cellsWithMoneyLeft = 3;
    level.money = 140;
    level.time = 61.5f;
    level.silverBroken = true;
    level.sizeX = 2;
    level.sizeY = 1;
    SavedMatch3Cell first;
    first.x = 0;
    first.type = -2;
    first.locks = 2;
    first.fallingDown = true;
    first.groundDissapearTimer = 0.25f;
    first.emptyGroundDecorationType = 4;
    SavedMatch3Cell second;
    second.x = 1;
    second.type = 3;
    second.ice = 2;
    second.fieldIce = 1;
    second.fieldFallingDown = true;
    second.artefactName = "Ring";
    level.cells = {first, second};
    level.statMessage = Message("LevelStat", "st007");
    level.statMessage.getVariables().setInt("coins", 40);
    level.statMessage.getVariables().setString("kind", "simple");
    return level;
}

std::string Written(const SavedMatch3Level& level)
{
    Xml::TiXmlElement element("match3GamefieldInfo");
    level.Write(&element);
    return PrintedXml(element);
}

// Reads into a new level, so whatever the text does not supply shows its default. The document
// stays alive until Read has finished with its elements.
SavedMatch3Level Read(const std::string& text)
{
    Xml::TiXmlDocument document;
    document.Parse(text.c_str());
    SavedMatch3Level level;
    level.Read(document.RootElement());
    return level;
}

TEST(SavedMatch3Level, ASavedLevelReadsBackTheSame)
{
    LogCapture log;
    const std::string text = Written(Sample());
    SavedMatch3Level read = Read(text);
    // Equal text covers the fields that are written; the checks after it look at values in the
    // object itself.
    EXPECT_EQ(Written(read), text);
    EXPECT_EQ(read.cells.size(), 2u);
    EXPECT_EQ(read.cells[1].artefactName, "Ring");
    EXPECT_TRUE(read.silverBroken);
    EXPECT_EQ(read.statMessage.getPublisher(), "LevelStat");
    EXPECT_EQ(read.statMessage.getVariables().ToString(), Sample().statMessage.getVariables().ToString());
    // Fixes the attribute order at the start of the first cell. The + 1 steps over the "<", and if
    // no cell was written the check fails too, since npos and npos + 1 differ.
    EXPECT_EQ(text.find("Cell x=\"0\" y=\"0\" type=\"-2\" groundType=\"0\" paints"), text.find("<Cell ") + 1);
    EXPECT_EQ(log.Text().find("ERROR"), std::string::npos);
}

// The cell text leaves out artefactName and groundDissapearTimer, and the settings leave out the
// size. These may be absent: they take their defaults and no error is logged.
TEST(SavedMatch3Level, OptionalCellValuesDefaultAndCellsMustBeDirectChildren)
{
    LogCapture log;
    const std::string cell =
        R"(x="1" y="2" type="3" groundType="0" paints="0" locks="0" box="0" exploidType="0" fallingDown="false" )"
        R"(ice="0" boxType="0" fieldBox="0" emptyGroundType="0" emptyGroundDecorationType="0" )"
        R"(fieldFallingDown="false" fieldIce="0")";
    SavedMatch3Level direct = Read(R"(<m><Settings levelId="a" levelNum="1" allPaints="0" cellsWithMoneyLeft="0" )"
                                   R"(money="0" time="0" cellsCount="2"/><Cell )" +
                                   cell + "/></m>");
    ASSERT_EQ(direct.cells.size(), 2u);  // the shorter count decides what is filled
    EXPECT_EQ(direct.cells[0].y, 2);
    EXPECT_EQ(direct.cells[0].artefactName, "");
    EXPECT_EQ(direct.cells[0].groundDissapearTimer, 0.0f);
    // cellsCount is 2 but there is one Cell element, so the list has two entries and the second
    // keeps its default y of 0.
    EXPECT_EQ(direct.cells[1].y, 0);
    EXPECT_EQ(direct.sizeX, -1);

    SavedMatch3Level nested = Read(R"(<m><Settings levelId="a" levelNum="1" allPaints="0" cellsWithMoneyLeft="0" )"
                                   R"(money="0" time="0" cellsCount="1"><Cell )" +
                                   cell + "/></Settings></m>");
    ASSERT_EQ(nested.cells.size(), 1u);
    // The Cell sits inside Settings and not directly under the root, so it is ignored: y stays 0
    // where the element says 2.
    EXPECT_EQ(nested.cells[0].y, 0);
    EXPECT_EQ(log.Text().find("ERROR"), std::string::npos);
}

TEST(SavedMatch3Level, ADamagedRecordIsLoggedAndReadWithDefaults)
{
    LogCapture log;
    // Without Settings there is no level to take up, and the number stays at -1.
    EXPECT_EQ(Read("<m/>").levelNum, -1);
    SavedMatch3Level huge = Read(R"(<m><Settings levelId="a" levelNum="2" allPaints="0" cellsWithMoneyLeft="0" )"
                                 R"(money="0" time="0" cellsCount="2000000000"/></m>)");
    // The count is read from the file and sizes the list, so it needs a limit: two billion cells
    // would exhaust memory before a single Cell was looked at.
    EXPECT_LE(huge.cells.size(), 10000u);
    SavedMatch3Level partial = Read(R"(<m><Settings levelNum="3" cellsCount="1"/><Cell x="4"/></m>)");
    EXPECT_EQ(partial.levelNum, 3);
    // A cell with nothing but x still delivers it; the absent attributes do not discard the cell.
    EXPECT_EQ(partial.cells.at(0).x, 4);
    std::string text = log.Text();
    EXPECT_NE(text.find("without \"Settings\""), std::string::npos);
    EXPECT_NE(text.find("Attribute \"levelId\" missing"), std::string::npos);
}

}  // namespace
